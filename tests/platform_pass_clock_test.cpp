// The pass clock on a clock of the test's own: frames hold the display's
// rate on a fixed grid, the polls of a frame run together right before it,
// a key is shown the moment the game has read it, and the pause's polls are
// paced as key polls while passes keep the pass rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/pass_clock.h"
#include "platform/window_settings.h"

namespace vordix {
namespace {

using Time = PassClock::Time;
using Duration = PassClock::Duration;
using std::chrono::microseconds;
using std::chrono::milliseconds;

Duration Period(double perSecond) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / perSecond));
}

double Ms(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A machine where every sleep wakes a little late and every frame takes a
// while to go out. Keys come in at given times as window events: a sleep
// wakes for one at once (or does not start while one waits), a pump takes
// in those that came, a poll reads one. Other events (the player turning the
// volume up) wake a sleep too, and the backend draws its note for them. A
// frame shows something new when the game or the backend drew since the last.
class TestMachine : public PaceHooks {
 public:
  Time Now() override { return now; }
  Woken SleepUntil(Time time) override {
    ++sleeps;
    longestSleep = std::max(longestSleep, time - now);
    const auto woken = [this] { return Pump() ? Woken::kKey : Woken::kTime; };
    if (delivered < keys.size() && keys[delivered] <= now) return woken();
    const Time key = delivered < keys.size() ? keys[delivered] : Time::max();
    const Time event = events.empty() ? Time::max() : events.front();
    if (event < time && event <= key) {
      now = std::max(now, event) + wakeLag;
      events.erase(events.begin());
      drawn = true;
      return Woken::kEvent;
    }
    if (key < time) {
      now = key + wakeLag;
      return woken();
    }
    now = std::max(now, time) + wakeLag;
    return Woken::kTime;
  }
  bool Pump() override {
    while (delivered < keys.size() && keys[delivered] <= now) ++delivered;
    return read < delivered;
  }
  bool PadPluggedIn() override { return padPluggedIn; }
  bool Present() override {
    frames.push_back(now);
    pollsShown.push_back(polls);
    now += presentCost;
    const bool shown = drawn;
    if (shown) newFrames.push_back(now);
    drawn = false;
    return shown;
  }
  // A poll; returns whether it read a key (one the window has taken in).
  bool Poll(PassClock& pace, PollKind kind) {
    pace.Poll(*this, kind);
    ++polls;
    if (drawsEveryPoll) drawn = true;
    if (read < delivered) {
      ++read;
      pace.KeyRead();
      return true;
    }
    return false;
  }

  Time start{};
  Time now{};
  Duration wakeLag = microseconds(300);
  Duration presentCost = milliseconds(2);
  std::vector<Time> keys;
  std::size_t delivered = 0;
  std::size_t read = 0;
  std::vector<Time> events;
  bool drawsEveryPoll = true;  // the game draws in every poll (it plays)
  bool drawn = true;
  std::vector<Time> frames;
  std::vector<Time> newFrames;  // the frames that showed something new
  std::vector<int> pollsShown;
  int polls = 0;
  int sleeps = 0;
  Duration longestSleep{};
  bool padPluggedIn = false;
};

constexpr double kSixtyHertz = 60;

PassClock MakePace(const TestMachine& machine) {
  return PassClock(Period(kDefaultPassesPerSecond), Period(kKeyPollsPerSecond), Period(kSixtyHertz), machine.now);
}

TEST(PassClock, FramesHoldTheDisplaysRateOnAFixedGrid) {
  TestMachine machine;
  PassClock pace = MakePace(machine);
  while (machine.now - machine.start < std::chrono::seconds(2)) machine.Poll(pace, PollKind::kPass);
  // Late wake-ups and the time a frame takes are not added to every frame.
  EXPECT_NEAR(static_cast<double>(machine.frames.size()), 120, 1);
  const Duration period = Period(kSixtyHertz);
  for (std::size_t i = 0; i < machine.frames.size(); ++i) {
    const Duration late = machine.frames[i] - (machine.start + static_cast<std::int64_t>(i) * period);
    ASSERT_GE(late, Duration::zero()) << "frame " << i;
    ASSERT_LT(late, milliseconds(1)) << "frame " << i;
  }
  // One wake-up a frame, not one a pass.
  EXPECT_LE(machine.sleeps, 125);
}

TEST(PassClock, EachFrameShowsThePassesDueByItsTime) {
  TestMachine machine;
  PassClock pace = MakePace(machine);
  while (machine.now - machine.start < std::chrono::seconds(1)) machine.Poll(pace, PollKind::kPass);
  for (std::size_t i = 0; i < machine.frames.size(); ++i) {
    // Passes are due every 2 ms from the start; all due by the frame ran.
    const int due = static_cast<int>(Ms(machine.frames[i] - machine.start) / 2.0) + 1;
    EXPECT_GE(machine.pollsShown[i], due) << "frame " << i;
    EXPECT_LE(machine.pollsShown[i], due + 1) << "frame " << i;
  }
}

TEST(PassClock, AfterAStallTheGridStartsAnewWithoutABurstOfFrames) {
  TestMachine machine;
  PassClock pace = MakePace(machine);
  while (machine.now - machine.start < milliseconds(500)) machine.Poll(pace, PollKind::kPass);
  const std::size_t before = machine.frames.size();
  machine.now += milliseconds(120);  // a pass that took far too long
  while (machine.now - machine.start < milliseconds(1200)) machine.Poll(pace, PollKind::kPass);
  ASSERT_GT(machine.frames.size(), before + 30);
  for (std::size_t i = before + 1; i < machine.frames.size(); ++i) {
    EXPECT_GE(machine.frames[i] - machine.frames[i - 1], Period(kSixtyHertz) - milliseconds(3)) << "frame " << i;
  }
  // The passes missed in the stall are not rushed through either.
  EXPECT_LE(machine.polls, 1200 / 2 + 1);
}

TEST(PassClock, ThePollsASlowPassMissedAreNotRushedThrough) {
  // A pass that takes 100 ms, twice the lag the clock makes up: the polls
  // after it go on at their rate from then, not 50 at once.
  TestMachine machine;
  PassClock pace = MakePace(machine);
  while (machine.now - machine.start < milliseconds(500)) machine.Poll(pace, PollKind::kPass);
  machine.now += milliseconds(100);
  const int before = machine.polls;
  const Time from = machine.now;
  while (machine.now - from < milliseconds(200)) machine.Poll(pace, PollKind::kPass);
  // 200 ms at 2 ms a pass, within a frame of them.
  EXPECT_NEAR(machine.polls - before, 100, 10);
}

TEST(PassClock, AKeyIsShownTheMomentTheGameHasReadIt) {
  TestMachine machine;
  PassClock pace = MakePace(machine);
  while (machine.now - machine.start < milliseconds(100)) machine.Poll(pace, PollKind::kPass);
  for (int i = 0; i < 20; ++i) machine.keys.push_back(machine.start + milliseconds(150 + 97 * i));
  std::vector<Time> reads;
  while (machine.now - machine.start < milliseconds(2200)) {
    if (machine.Poll(pace, PollKind::kPass)) reads.push_back(machine.now);
  }
  ASSERT_EQ(reads.size(), machine.keys.size());
  std::vector<Time> keyFrames;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const auto shown =
        std::find_if(machine.frames.begin(), machine.frames.end(), [&](Time t) { return t >= reads[i]; });
    ASSERT_NE(shown, machine.frames.end());
    EXPECT_LT(*shown - machine.keys[i], milliseconds(3)) << "key " << i << " waited for the grid";
    keyFrames.push_back(*shown);
  }
  // Only a key's frame comes sooner than a period after the one before; the
  // grid starts again from it. So there are hardly more frames than the
  // display shows (132), not one more for every key.
  for (std::size_t i = 1; i < machine.frames.size(); ++i) {
    if (std::find(keyFrames.begin(), keyFrames.end(), machine.frames[i]) != keyFrames.end()) continue;
    EXPECT_GE(machine.frames[i] - machine.frames[i - 1], Period(kSixtyHertz) - milliseconds(1)) << "frame " << i;
  }
  EXPECT_LE(machine.frames.size(), 132u + 20 / 2);
}

TEST(PassClock, ThePausesPollsHideItsBannerForAFifthOfASecond) {
  // 500 polls of the pause loop between two showings of "Paused".
  struct Case {
    PollKind kind;
    double seconds;
  };
  for (const Case c : {Case{PollKind::kKeyPoll, 0.2}, Case{PollKind::kPass, 1.0}}) {
    TestMachine machine;
    PassClock pace = MakePace(machine);
    machine.Poll(pace, c.kind);
    const Time first = machine.now;
    for (int i = 1; i < 500; ++i) machine.Poll(pace, c.kind);
    // Within a frame: the polls of a frame run together before it.
    EXPECT_NEAR(Ms(machine.now - first) / 1000, c.seconds, 1.0 / kSixtyHertz + 0.002)
        << (c.kind == PollKind::kKeyPoll ? "key polls" : "passes");
  }
}

TEST(PassClock, AGameWaitingForThePlayerNapsYetAKeyOrAnEventIsSeenAtOnce) {
  // The title: polls that read no key and draw nothing, for ten seconds.
  TestMachine machine;
  machine.drawsEveryPoll = false;
  PassClock pace = MakePace(machine);
  machine.keys = {machine.start + milliseconds(3300), machine.start + milliseconds(7100)};
  machine.events = {machine.start + milliseconds(5000)};
  std::vector<Time> reads;
  while (machine.now - machine.start < std::chrono::seconds(10)) {
    if (machine.Poll(pace, PollKind::kPass)) reads.push_back(machine.now);
  }
  // Four naps a second instead of sixty frames (600 sleeps); on the grid
  // only for half a second after the start, each key and the event.
  EXPECT_LE(machine.sleeps, 4 * 31 + 40 + 10);
  ASSERT_EQ(reads.size(), 2u);
  for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_LT(reads[i] - machine.keys[i], milliseconds(3)) << "key " << i;
  // What the backend drew for its event went out within a frame.
  const auto shown = std::find_if(machine.newFrames.begin(), machine.newFrames.end(),
                                  [&](Time t) { return t >= machine.start + milliseconds(5000); });
  ASSERT_NE(shown, machine.newFrames.end());
  EXPECT_LT(*shown - (machine.start + milliseconds(5000)), Period(kSixtyHertz) + milliseconds(3));
  // The polls a nap passed over ran when it ended: the game kept its pace.
  EXPECT_NEAR(machine.polls, 5000, 130);
}

TEST(PassClock, WithAPadPluggedInNoSleepIsLongerThanItsLook) {
  // The title again: a pad's buttons raise no event, so a nap would not see
  // them. With no pad, the same title naps a quarter second at a time.
  for (const bool pad : {false, true}) {
    TestMachine machine;
    machine.drawsEveryPoll = false;
    machine.padPluggedIn = pad;
    PassClock pace = MakePace(machine);
    while (machine.now - machine.start < std::chrono::seconds(3)) machine.Poll(pace, PollKind::kPass);
    if (pad) {
      EXPECT_LE(machine.longestSleep, milliseconds(10));
    } else {
      EXPECT_GE(machine.longestSleep, milliseconds(200));
    }
    // (Less, at most, the polls of a nap not yet over.)
    EXPECT_NEAR(machine.polls, 1500, 130) << (pad ? "a pad" : "no pad");
  }
}

TEST(PassClock, AtTheFastestPacesANapPassesOverNoMorePollsThanAFrameDoes) {
  // A watched run or a test at 100,000 passes a second, on the title.
  TestMachine machine;
  machine.drawsEveryPoll = false;
  PassClock pace(Period(100000), Period(kKeyPollsPerSecond), Period(kSixtyHertz), machine.now);
  int mostInARow = 0;
  for (int sleeps = machine.sleeps, inARow = 0; machine.now - machine.start < std::chrono::seconds(3);) {
    machine.Poll(pace, PollKind::kPass);
    inARow = machine.sleeps == sleeps ? inARow + 1 : 1;
    sleeps = machine.sleeps;
    mostInARow = std::max(mostInARow, inARow);
  }
  // A frame's polls (1,667) run together, as in play; a nap of a quarter
  // second would pass over 25,000.
  EXPECT_LE(mostInARow, 1700);
  EXPECT_NEAR(machine.polls, 300000, 3000);
}

TEST(PassClock, ThePauseBlinksAsBeforeAndSleepsThroughItsBanner) {
  // "Paused" drawn, a busy wait of 1.5 s, the banner erased, 500 key polls;
  // four times over.
  TestMachine machine;
  machine.drawsEveryPoll = false;
  PassClock pace = MakePace(machine);
  std::vector<Time> shown, erased;
  const auto firstNewFrame = [&](std::size_t from) {
    return machine.newFrames.size() > from ? machine.newFrames[from] : Time::max();
  };
  for (int blink = 0; blink < 4; ++blink) {
    machine.drawn = true;
    std::size_t from = machine.newFrames.size();
    const int sleepsBefore = machine.sleeps;
    pace.WaitUntil(machine, machine.now + milliseconds(1500));
    shown.push_back(firstNewFrame(from));
    // A frame or two, then naps: not ninety frames.
    EXPECT_LE(machine.sleeps - sleepsBefore, 12) << "blink " << blink;
    machine.drawn = true;
    from = machine.newFrames.size();
    for (int i = 0; i < 500; ++i) machine.Poll(pace, PollKind::kKeyPoll);
    erased.push_back(firstNewFrame(from));
  }
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    EXPECT_NEAR(Ms(shown[i + 1] - erased[i]), 200, 1000 / kSixtyHertz + 3) << "blink " << i;
    EXPECT_NEAR(Ms(erased[i] - shown[i]), 1500, 1000 / kSixtyHertz + 3) << "blink " << i;
  }
}

}  // namespace
}  // namespace vordix
