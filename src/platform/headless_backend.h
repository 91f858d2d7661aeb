// The backend for tests and tools: keys come from a script, the clock is
// virtual, notes are recorded, and nothing ever waits.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace vordix {

// One entry of a key script: a key given `count` times, or `count` polls
// that read no key.
struct ScriptEntry {
  bool wait = false;
  std::string key;
  long count = 1;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  explicit HeadlessBackend(std::vector<ScriptEntry> script);

  // Adds entries at the end of the script.
  void QueueKey(std::string key, long count = 1);
  void QueueWait(long polls);
  void QueueText(std::string_view text);  // one key per character
  // Entries not used yet (keys and waits, counted one by one).
  long Remaining() const;

  std::string PollKey(Platform& platform) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;

  // What happened, for tests and tools.
  std::vector<Note> notes;      // every note played, in order
  std::ostream* soundLog = nullptr;  // one line per note when set
  long polls = 0;               // PollKey calls
  long long busySteps = 0;      // steps of all busy waits
  long clockReads = 0;          // SecondsSinceMidnight calls

 private:
  std::deque<ScriptEntry> script_;
};

}  // namespace vordix
