// The game in a window: keys from the keyboard and controllers (or, while a
// key script plays, only those the script puts in the key buffer), the screen
// shown at the display's rate, the speaker on the sound device. The game's
// passes and waits are turned into real time by RealTimeBackend; it never
// spins: every wait sleeps, waking to keep the window alive.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/real_time_backend.h"
#include "platform/sdl/frame_trace.h"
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

// The window's side of the game in real time (RealTimeBackend): SDL's
// events in, sleeps, frames and notes out.
class SdlWindowBackend : public RealTimeBackend {
 public:
  // On failure (no display) `error` is set.
  SdlWindowBackend(const WindowSettings& settings, std::string& error);

  // The note stays over the picture while the game waits; the window keeps
  // answering meanwhile.
  void Waiting(Platform& platform, std::string_view note) override;

 private:
  // PaceHooks: the window's events (keys into the buffer, window requests;
  // true when a key waits for the game), its frames, its sleeps.
  bool Pump() override;
  bool Present() override;
  Woken SleepUntil(Time time) override;
  // While the window is away the game's clock stands still: no poll runs
  // and nothing is recorded until the player comes back. Returns the time
  // the game was held, or zero when the window is not away.
  Duration HoldWhileAway() override;
  bool PadPluggedIn() override;
  // RealTimeBackend
  void Sound(const Note& note) override;
  void Typing(bool on) override { input_->SetTyping(on); }
  void KeyRead() override { trace_.Key(); }
  void HoldBegins() override { heldSince_ = trace_.On() ? FrameTrace::Now() : 0; }
  void HoldEnds() override { trace_.Held(heldSince_); }

  void Handle(const SDL_Event& event);
  // F12: the screen at its 320x200; Shift+F12 (`asSeen`): at the size the
  // picture is shown. A note says where it went.
  void Screenshot(const Platform& platform, bool asSeen);
  // The controls card (F1) over the game, which holds until it is closed.
  void ShowControls(Platform& platform);
  // The window's own request: full screen, a new size, the volume.
  void Choose(const SDL_Event& event, WindowRequest request);
  // What the window draws over the game now: the pad's letter picker while
  // it is in use, and the note of the moment.
  void RefreshOverlay();
  // A short note over the picture for a moment ("Volume 60").
  void ShowNote(const std::string& text, std::chrono::milliseconds time = std::chrono::milliseconds(1500));

  SdlLibrary library_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::unique_ptr<SdlInput> input_;
  FrameTrace trace_;
  long long heldSince_ = 0;
  std::filesystem::path screenshotFolder_;
  WindowChoices choices_;
  std::function<std::string(const WindowChoices&)> choicesChanged_;
  Clock::time_point noteUntil_{};
  bool noteShown_ = false;
  std::string noteText_;
  int pickerDrawn_ = -1;             // the letter picker's moves when drawn; -1: not shown
  bool controlsAsked_ = false;       // F1 was pressed: the card shows at the next hold
  Clock::time_point sizeSettles_{};  // sizes before this are not the player's
};

}  // namespace vordix
