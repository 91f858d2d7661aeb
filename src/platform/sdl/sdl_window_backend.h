// The game in a window: keys from the keyboard and controllers (or, while a
// key script plays, only those the script puts in the key buffer), the screen shown at the display's rate, the speaker on
// the sound device, and the game's passes and waits turned into real time.
// It never spins: every wait sleeps, waking to keep the window alive.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_video.h"
#include "platform/window_settings.h"

namespace vordix {

// Initialises SDL before the parts that need it and shuts it down after.
struct SdlLibrary {
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

class SdlWindowBackend : public Backend {
 public:
  // On failure (no display) `error` is set.
  SdlWindowBackend(const WindowSettings& settings, std::string& error);

  std::string PollKey(Platform& platform) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;

 private:
  using Clock = std::chrono::steady_clock;
  // Handles the waiting events: keys into the buffer, window requests.
  void Pump(Platform& platform);
  // Sleeps until `deadline`, pumping events and presenting frames meanwhile.
  void WaitUntil(Platform& platform, Clock::time_point deadline);
  // The time the game lost in a wait is not made up by hurrying passes.
  void ResumePasses();
  void Screenshot(const Platform& platform);

  SdlLibrary library_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::unique_ptr<SdlInput> input_;
  bool keyboard_;
  Clock::duration passPeriod_;
  double stepSeconds_;
  Clock::duration framePeriod_;
  Clock::time_point nextPass_;
  Clock::time_point nextFrame_;
  Clock::time_point lastClockRead_;
  Clock::time_point lastPump_;
  Clock::time_point lastPassWake_;
};

}  // namespace vordix
