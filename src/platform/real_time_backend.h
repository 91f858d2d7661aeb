// The game in real time, as the window and the page run it: the passes of
// the main loop and the pause's key polls on the pass clock, busy waits and
// notes as waits of their length, a typed line read key by key with its
// cursor blinking, the time of day read no faster than the clock can change.
// Every wait sleeps on the pass clock (PassClock), which shows the frames
// and looks at the player's input meanwhile.
//
// A backend adapter (platform/sdl/ for the window, platform/web/ for the
// page) derives from this and gives only the machine: the clock and sleeps,
// its events turned into keys (through Controls), a frame shown, a note
// sounded. It holds no policy of its own about when things happen.
#pragma once

#include <chrono>
#include <string>

#include "platform/backend.h"
#include "platform/controls.h"
#include "platform/pass_clock.h"
#include "platform/window_settings.h"

namespace vordix {

class RealTimeBackend : public Backend, protected PaceHooks {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;

  std::string PollKey(Platform& platform, PollKind kind) final;
  std::string WaitKey(Platform& platform) final;
  void BusyWait(Platform& platform, long steps) final;
  void PlayNote(Platform& platform, const Note& note) final;
  float SecondsSinceMidnight(Platform& platform) final;
  // The hall of fame takes its table only when a game has ended: the keys
  // held in play stop repeating there, and the repeats still in the key
  // buffer are taken back, so that only the player's presses reach the
  // name and the table.
  FileLock LockFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) final;

  // The passes of the main loop so far (the pause's key polls are no
  // passes).
  const double& passes() const { return passes_; }

 protected:
  // `start`: the time on the adapter's clock (Now) at which the game starts.
  RealTimeBackend(const WindowSettings& settings, Time start);

  // The platform of the call under way, for the adapter's hooks; a call of
  // the adapter's own that uses them says which it is with Use.
  Platform& platform() { return *platform_; }
  void Use(Platform& platform) { platform_ = &platform; }
  // False while a key script plays: the player's keys are not the game's.
  bool keyboard() const { return keyboard_; }
  // The player's controls: the adapter passes its events to them.
  Controls& controls() { return controls_; }
  // The display's refresh period; the frames go out on its grid.
  void SetFramePeriod(Duration period) { clock_.SetFramePeriod(period); }
  // The time the game lost (in a wait, or before it started) is not made up
  // by hurrying passes.
  void ResumePasses();

  // ---- What the adapter gives, besides PaceHooks ---------------------------
  // The steady clock unless a test gives its own.
  Time Now() override { return Clock::now(); }
  // Starts a note sounding (the wait for it is the caller's).
  virtual void Sound(const Note& note) = 0;
  // A line is read (on, before each of its keys) or has ended with Enter
  // (off): the keyboard gives text meanwhile.
  virtual void Typing(bool /*on*/) {}
  // The game read a key the player typed.
  virtual void KeyRead() {}
  // The rules hold the game (a busy wait, a note) from HoldBegins to HoldEnds.
  virtual void HoldBegins() {}
  virtual void HoldEnds() {}
  // The file's lock across copies of the game (the page's is the
  // browser's).
  virtual FileLock KeepFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) {
    return FileLock(file, waiting);
  }

 private:
  // Sleeps until `deadline`, looking at the input and showing frames.
  void WaitUntil(Time deadline);
  // What the player holds stops repeating, and its repeats waiting in the
  // key buffer are taken back.
  void Hush();

  Platform* platform_ = nullptr;
  bool keyboard_;
  bool soundHolds_;
  Controls controls_;
  bool reading_ = false;  // a line is being read
  double stepSeconds_;
  PassClock clock_;
  Time lastClockRead_;
  double passes_ = 0;
};

// A length in seconds as a duration of the clock, capped at a year, far
// beyond any wait the game asks for, so that no setting can overflow it.
std::chrono::steady_clock::duration ClockDuration(double seconds);

}  // namespace vordix
