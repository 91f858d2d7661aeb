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

}  // namespace

PassClock::PassClock(Duration passPeriod, Duration keyPollPeriod, Duration framePeriod, Time start)
    : passPeriod_(passPeriod),
      keyPollPeriod_(keyPollPeriod),
      framePeriod_(framePeriod),
      nextPoll_(start),
      nextFrame_(start),
      lastPump_(start),
      lastLook_(start) {}

void PassClock::Skip(Duration lost, Time& deadline) {
  deadline += lost;
  nextPoll_ += lost;
  nextFrame_ += lost;
  lastPump_ += lost;
}

void PassClock::Wait(PaceHooks& hooks, Time deadline, bool forPoll) {
  bool keyCame = false;
  for (;;) {
    Time now = hooks.Now();
    if (now - lastLook_ > kStall) Skip(now - lastLook_, deadline);
    lastLook_ = now;
    if (keyCame || now - lastPump_ >= kPumpGap) {
      keyCame = hooks.Pump() || keyCame;
      lastPump_ = now;
    }
    if (const Duration held = hooks.HoldWhileAway(); held > Duration::zero()) {
      Skip(held, deadline);
      lastLook_ = hooks.Now();
      continue;
    }
    // A key for a waiting poll: the poll runs as soon as it is due.
    if (keyCame && forPoll) deadline = std::min(deadline, std::max(nextPoll_, now));
    if (showNow_ && now < deadline) {
      // A frame off the grid, for a key; the grid goes on as it was.
      showNow_ = false;
      hooks.Present();
      now = hooks.Now();
    } else if (now >= nextFrame_ && (now < deadline || now >= nextFrame_ + framePeriod_)) {
      // A frame due when the wait is over waits for the polls that are due
      // too, so that it shows them; but never for longer than a frame.
      showNow_ = false;
      hooks.Present();
      now = hooks.Now();
      // On the grid: the next frame a period after this one was due, so
      // that the time a frame takes to go out is not added to every frame.
      // Only after a stall of more than a period does the grid start anew.
      nextFrame_ += framePeriod_;
      if (nextFrame_ <= now) nextFrame_ = now + framePeriod_;
    }
    if (now >= deadline) return;
    keyCame = hooks.SleepUntil(std::min(deadline, nextFrame_));
  }
}

void PassClock::Poll(PaceHooks& hooks, PollKind kind) {
  const Time now = hooks.Now();
  if (nextPoll_ + kMostLag < now) nextPoll_ = now;
  if (nextPoll_ > now) {
    // Wake at the next frame: the polls due by then run together and the
    // frame that follows shows them.
    const Time tick = nextFrame_ > now ? nextFrame_ : nextFrame_ + framePeriod_;
    Wait(hooks, std::max(nextPoll_, tick), true);
  } else {
    Wait(hooks, now, true);
  }
  nextPoll_ += kind == PollKind::kKeyPoll ? keyPollPeriod_ : passPeriod_;
}

void PassClock::Resume(Time now) { nextPoll_ = std::max(nextPoll_, now); }

}  // namespace vordix
