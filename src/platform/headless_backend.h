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
  std::int64_t count = 1;  // up to 9223372036854775807 on every machine
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  explicit HeadlessBackend(std::vector<ScriptEntry> script);

  // Adds entries at the end of the script.
  void QueueKey(std::string key, std::int64_t count = 1);
  void QueueWait(std::int64_t polls);
  void QueueText(std::string_view text);  // one key per character
  // Entries not used yet (keys and waits, counted one by one).
  std::int64_t Remaining() const;

  std::string PollKey(Platform& platform) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;

  // What happened, for tests and tools.
  std::vector<Note> notes;      // every note played, in order
  std::ostream* soundLog = nullptr;  // one line per note when set
  std::int64_t polls = 0;       // PollKey calls
  long long busySteps = 0;      // steps of all busy waits
  std::int64_t clockReads = 0;  // SecondsSinceMidnight calls

 private:
  std::deque<ScriptEntry> script_;
};

}  // namespace vordix
