// The backend for tests and tools: keys are read from the key buffer (where
// a key script or a test puts them), the clock is virtual, notes are
// recorded, and nothing ever waits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace vordix {

class HeadlessBackend : public Backend {
 public:
  // The next key in the key buffer, or "".
  std::string PollKey(Platform& platform, PollKind kind) override;
  // The next key in the key buffer; with none there, nobody could ever type
  // one, and the run ends as Esc would.
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;
  // No screen to show it on: the note goes to the error output, once a wait.
  void Waiting(Platform& platform, std::string_view note) override;

  // What happened, for tests and tools.
  std::vector<Note> notes;      // every note played, in order
  std::int64_t polls = 0;       // PollKey calls
  long long busySteps = 0;      // steps of all busy waits
  std::int64_t clockReads = 0;  // SecondsSinceMidnight calls

 private:
  bool waitTold_ = false;
};

}  // namespace vordix
