// Writes a window session as a key script while it is played: the seed,
// then every poll in order, so that a headless run of the script replays the
// session exactly. Each key goes to the file at once; a run of empty polls
// when it ends, and a long one in parts, so that even a session that is
// killed leaves nearly all of itself behind.
#pragma once

#include <cstdio>
#include <string>

#include "app/key_script.h"

namespace vordix {

class KeyRecorder {
 public:
  // Creates (or empties) the file; on failure `error` is set and Open() is
  // false.
  KeyRecorder(const std::string& path, std::string& error);
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  bool Open() const { return file_ != nullptr; }
  // The system's error number of the first write that failed (a full
  // disk), else 0.
  int WriteError() const { return writeError_; }
  // The seed line; only the first call writes it.
  void Seed(float seed);
  // One poll: the key it read, or "" for none.
  void Poll(const std::string& key);
  // Writes the run of empty polls still held back.
  void Flush();

 private:
  void Write(const std::string& text);
  std::FILE* file_ = nullptr;
  bool seedWritten_ = false;
  ScriptEntry pending_;  // the run of empty polls going on
  bool hasPending_ = false;
  int writeError_ = 0;
};

}  // namespace vordix
