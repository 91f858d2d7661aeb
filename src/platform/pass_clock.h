// When things happen in real time, in the window and in the page alike: the
// game's polls on their own clock (a pass of the main loop every 1/500 s,
// the pause's key polls faster), the frames on a fixed grid at the display's
// rate, and the polls that fall due within a frame run together right before
// it goes out, so that the game wakes once a frame and every frame shows the
// polls of its time. While the game waits for the player with nothing on the
// screen changing (the title, the hall of fame, a banner's wait) it naps
// instead, woken at once by the player. No machine library here: the
// backend gives the clock, the sleeps, its events and the frames through
// PaceHooks.
#pragma once

#include <chrono>

#include "platform/backend.h"

namespace vordix {

// The services a wait needs; a backend gives the real ones, a test a clock
// of its own.
class PaceHooks {
 public:
  using Time = std::chrono::steady_clock::time_point;
  virtual ~PaceHooks() = default;
  virtual Time Now() = 0;
  // What ended a sleep: its time (or the backend's own limit: a sleep may
  // end early), an event of the backend's, or a key for the game.
  enum class Woken { kTime, kEvent, kKey };
  // Sleeps until `time` or until the backend has an event, which it then
  // handles.
  virtual Woken SleepUntil(Time time) = 0;
  // Handles the backend's waiting events. True when a key came in.
  virtual bool Pump() = 0;
  // Shows the screen if it changed; true when something new went out.
  virtual bool Present() = 0;
  // While the player is away (the window unfocused or minimised, the tab
  // hidden) the game is held here; the time it was held, or zero.
  virtual std::chrono::steady_clock::duration HoldWhileAway() { return {}; }
  // A game pad is plugged in. Its buttons raise no event to end a sleep, so
  // while one is there the game never sleeps long without looking at them.
  virtual bool PadPluggedIn() { return false; }
};

class PassClock {
 public:
  using Time = PaceHooks::Time;
  using Duration = std::chrono::steady_clock::duration;

  PassClock(Duration passPeriod, Duration keyPollPeriod, Duration framePeriod, Time start);

  // Sleeps until `deadline`, handling events and showing frames meanwhile;
  // once a frame has shown nothing new, it naps until then (the game does
  // not draw while it waits).
  void WaitUntil(PaceHooks& hooks, Time deadline);
  // Waits until the next poll is due and counts it. A key that comes in
  // meanwhile is read by the first poll due, at once. When nothing on the
  // screen has changed for a while, the wait is a nap, and the polls due in
  // it run together when it ends.
  void Poll(PaceHooks& hooks, PollKind kind);
  // The game read a typed key: the frame that shows what it did goes out as
  // soon as the game waits again, between two frames of the grid if need be.
  void KeyRead() { showNow_ = true; }
  // The time the game lost in a wait is not made up by hurrying polls.
  void Resume(Time now);

  void SetFramePeriod(Duration period) { framePeriod_ = period; }
  Time NextFrame() const { return nextFrame_; }
  Time NextPoll() const { return nextPoll_; }

 private:
  Duration passPeriod_;
  Duration keyPollPeriod_;
  Duration framePeriod_;
  Time nextPoll_;
  Time nextFrame_;
  Time lastPump_;
  Time lastLook_;  // the last time a wait looked at the clock
  bool showNow_ = false;
  Time lastChange_;     // the last time the screen changed, or the player did something
  bool quiet_ = false;  // the last frame showed nothing new, and the game has not run since
  Time napEnd_;         // the polls due before the last nap ended are not skipped

  // Takes time the game did not run out of its clock: nothing is caught up.
  void Skip(Duration lost, Time& deadline);
  // A frame, off the grid or on it; notes whether it showed anything.
  void Show(PaceHooks& hooks, Time now);
  // Something happened that the screen may show: frames go on the grid.
  void Stir(Time now);

  void Wait(PaceHooks& hooks, Time deadline, bool forPoll);
};

}  // namespace vordix
