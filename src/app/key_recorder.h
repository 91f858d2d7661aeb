// Writes a window session as a key script: the seed, then every poll in
// order, so that a headless run of the script replays the session exactly.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vordix {

// The key-script line of one key ("Enter", "Up", "p", "type #"), or "" when
// the key cannot be written in a script.
std::string KeyScriptLine(std::string_view key);

// The shortest decimal text that reads back as exactly the same single.
std::string SingleText(float value);

class KeyRecorder {
 public:
  // Opens (truncating) the file; on failure `error` is set and Open is false.
  KeyRecorder(const std::string& path, std::string& error);
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  bool Open() const { return file_ != nullptr; }
  bool HasSeed() const { return seedWritten_; }
  // The seed line; only the first call writes.
  void Seed(float seed);
  // One poll: a key, or "" for a poll that read none.
  void Poll(std::string_view key);
  // Writes the pending run of empty polls, so that the file is complete.
  void Flush();

 private:
  void WriteLine(const std::string& line);
  std::FILE* file_ = nullptr;
  bool seedWritten_ = false;
  long pendingWaits_ = 0;
};

}  // namespace vordix
