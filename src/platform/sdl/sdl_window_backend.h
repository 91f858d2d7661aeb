// The game in a window: keys from the keyboard and controllers (or from a
// replayed script), the screen shown at the display's rate, the speaker on
// the sound device, and the game's passes and waits turned into real time.
// It never spins: every wait sleeps, waking to keep the window alive.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/key_recorder.h"
#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "platform/sdl/frame_trace.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/window_pace.h"

namespace vordix {

// What the player can change in the window and would want kept for the next
// run.
struct WindowChoices {
  bool fullscreen = false;
  int scale = 0;  // the window's size in steps of 320x240, as for VideoSettings
  int volume = 50;
  bool mute = false;
  bool operator==(const WindowChoices&) const = default;
};

struct WindowSettings {
  VideoSettings video;
  bool mute = false;
  double passesPerSecond = 500;
  double stepNanoseconds = 3000;
  int volume = 50;
  std::optional<std::vector<ScriptEntry>> replay;  // keys from a script instead
  std::string recordFile;                          // "" : no recording
  // Where F12 puts its screenshots; empty: the game's directory.
  std::filesystem::path screenshotFolder;
  // Called when the player changes one of the choices in the window.
  std::function<void(const WindowChoices&)> choicesChanged;
  // A held key repeats after this delay, at this rate; the keys that give
  // the game's keys.
  InputSettings input;
};

// Initialises SDL before the parts that need it and shuts it down after.
struct SdlLibrary {
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

class SdlWindowBackend : public Backend {
 public:
  // On failure (no display, a recording that cannot be written) `error` is
  // set.
  SdlWindowBackend(const WindowSettings& settings, std::string& error);
  ~SdlWindowBackend() override;

  std::string PollKey(Platform& platform) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;

 private:
  using Clock = std::chrono::steady_clock;
  class Hooks;
  // Handles the waiting events: keys into the buffer, window requests. True
  // when a key waits for the game.
  bool Pump(Platform& platform);
  void Handle(Platform& platform, const SDL_Event& event);
  // While the window is away the game's clock stands still: no poll runs
  // and nothing is recorded until the player comes back. Returns the time
  // the game was held, or zero when the window is not away.
  Clock::duration HoldWhileAway(Platform& platform);
  // Shows the screen if it changed.
  void Present(Platform& platform);
  void OpenSpeaker();
  // Sleeps until `deadline`, pumping events and presenting frames meanwhile.
  void WaitUntil(Platform& platform, Clock::time_point deadline);
  // Waits for the next poll of the given kind to fall due; reads the key.
  std::string Poll(Platform& platform, PollKind kind);
  // The time the game lost in a wait is not made up by hurrying passes.
  void ResumePasses();
  void NoteSeed(const Platform& platform, std::optional<float> clockValue);
  void Record(const std::string& key);
  [[noreturn]] void End();
  void Screenshot(const Platform& platform);
  // The window's own request: full screen, a new size, the volume.
  void Choose(const SDL_Event& event, WindowRequest request);
  // A short note over the picture for a moment ("Volume 60").
  void ShowNote(const std::string& text);

  SdlLibrary library_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<KeyRecorder> recorder_;
  std::optional<std::deque<ScriptEntry>> replay_;
  FrameTrace trace_;
  double stepSeconds_;
  WindowPace pace_;
  Clock::time_point lastClockRead_;
  bool seedNoted_ = false;
  std::filesystem::path screenshotFolder_;
  WindowChoices choices_;
  std::function<void(const WindowChoices&)> choicesChanged_;
  Clock::time_point noteUntil_{};
  bool noteShown_ = false;
  Clock::time_point sizeSettles_{};  // sizes before this are not the player's
};

}  // namespace vordix
