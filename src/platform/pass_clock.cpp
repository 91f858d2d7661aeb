#include "platform/pass_clock.h"

#include <algorithm>

namespace vordix {
namespace {

// Events are looked at no more often than this while the game runs.
constexpr auto kPumpGap = std::chrono::milliseconds(3);
// When the game falls this far behind its poll clock (a slow frame), it
// carries on from now rather than rushing through the missed polls.
constexpr auto kMostLag = std::chrono::milliseconds(50);
// A gap this long between two looks at the clock means the program did not
// run (the machine slept, the process was stopped).
constexpr auto kStall = std::chrono::milliseconds(500);
// With nothing new on the screen this long, and no input, the game waits for
// the player: it naps this long at a time instead of waking every frame.
constexpr auto kIdleAfter = std::chrono::milliseconds(500);
constexpr auto kNap = std::chrono::milliseconds(250);
// ...but never longer than this many polls, so that the polls it passed over
// run together quickly even at the fastest paces.
constexpr int kMostPollsInANap = 1000;
// While a game pad is plugged in, its buttons are looked at this often.
constexpr auto kPadLook = std::chrono::milliseconds(10);

}  // namespace

PassClock::PassClock(Duration passPeriod, Duration keyPollPeriod, Duration framePeriod, Time start)
    : passPeriod_(passPeriod),
      keyPollPeriod_(keyPollPeriod),
      framePeriod_(framePeriod),
      nextPoll_(start),
      nextFrame_(start),
      lastPump_(start),
      lastLook_(start),
      lastChange_(start),
      napEnd_(start) {}

void PassClock::Skip(Duration lost, Time& deadline) {
  deadline += lost;
  nextPoll_ += lost;
  nextFrame_ += lost;
  lastPump_ += lost;
}

void PassClock::Show(PaceHooks& hooks, Time now) {
  showNow_ = false;
  if (hooks.Present()) {
    Stir(now);
  } else {
    quiet_ = true;
  }
}

void PassClock::Stir(Time now) {
  lastChange_ = now;
  quiet_ = false;
}

void PassClock::WaitUntil(PaceHooks& hooks, Time deadline) {
  quiet_ = false;  // the game may have drawn since the last frame
  Wait(hooks, deadline, false);
}

void PassClock::Wait(PaceHooks& hooks, Time deadline, bool forPoll) {
  bool keyCame = false;
  bool eventCame = false;
  for (;;) {
    Time now = hooks.Now();
    if (now - lastLook_ > kStall) Skip(now - lastLook_, deadline);
    lastLook_ = now;
    if (keyCame || eventCame || now - lastPump_ >= kPumpGap) {
      keyCame = hooks.Pump() || keyCame;
      lastPump_ = now;
      // Only an event makes the player away, so this is looked at with them.
      if (const Duration held = hooks.HoldWhileAway(); held > Duration::zero()) {
        Skip(held, deadline);
        lastLook_ = hooks.Now();
        lastPump_ = lastLook_ - kPumpGap;
        Stir(lastLook_);
        continue;
      }
    }
    if (keyCame) Stir(now);
    // A key for a waiting poll: the poll runs as soon as it is due.
    if (keyCame && forPoll) deadline = std::min(deadline, std::max(nextPoll_, now));
    if (showNow_ && now < deadline) {
      // A frame off the grid, for a key. The grid starts again from it, so
      // that frames never go out closer together than the display shows
      // them: the frame the grid had next would have shown little new.
      Show(hooks, now);
      if (!quiet_) nextFrame_ = now + framePeriod_;
      now = hooks.Now();
    } else if (now >= nextFrame_ && (now < deadline || now >= nextFrame_ + framePeriod_)) {
      // A frame due when the wait is over waits for the polls that are due
      // too, so that it shows them; but never for longer than a frame.
      Show(hooks, now);
      now = hooks.Now();
      // On the grid: the next frame a period after this one was due, so
      // that the time a frame takes to go out is not added to every frame.
      // Only after a stall of more than a period does the grid start anew.
      nextFrame_ += framePeriod_;
      if (nextFrame_ <= now) nextFrame_ = now + framePeriod_;
    }
    if (now >= deadline) return;
    // Nothing new went out and nothing can change before the wait ends (the
    // game does not run in it), or the game has long been waiting for the
    // player: no frame is needed until something happens. The nap's length
    // bounds how late a note of the backend's own (a volume shown for a
    // while) goes away.
    const bool nap = quiet_ && (!forPoll || now - lastChange_ >= kIdleAfter);
    Time until = std::min(deadline, nap ? now + kNap : nextFrame_);
    if (hooks.PadPluggedIn()) until = std::min(until, now + kPadLook);
    const PaceHooks::Woken woken = hooks.SleepUntil(until);
    keyCame = woken == PaceHooks::Woken::kKey;
    eventCame = woken == PaceHooks::Woken::kEvent;
    if (eventCame) Stir(hooks.Now());
  }
}

void PassClock::Poll(PaceHooks& hooks, PollKind kind) {
  quiet_ = false;  // the game may have drawn since the last frame
  const Duration period = kind == PollKind::kKeyPoll ? keyPollPeriod_ : passPeriod_;
  Time now = hooks.Now();
  // The polls a nap passed over are caught up, so that the game keeps its
  // pace; those a slow pass missed are not.
  if (nextPoll_ + kMostLag < now && nextPoll_ >= napEnd_) nextPoll_ = now;
  if (nextPoll_ > now) {
    // Wake at the next frame: the polls due by then run together and the
    // frame that follows shows them.
    Time wake = nextFrame_ > now ? nextFrame_ : nextFrame_ + framePeriod_;
    bool nap = false;
    if (now - lastChange_ >= kIdleAfter) {
      // The screen has not changed for a while: if it still has not, nap.
      Show(hooks, now);
      now = hooks.Now();
      nap = quiet_;
      if (nap) wake = now + std::min<Duration>(kNap, period * kMostPollsInANap);
    }
    Wait(hooks, std::max(nextPoll_, wake), true);
    if (nap) napEnd_ = hooks.Now();
  } else {
    Wait(hooks, now, true);
  }
  nextPoll_ += period;
}

void PassClock::Resume(Time now) { nextPoll_ = std::max(nextPoll_, now); }

}  // namespace vordix
