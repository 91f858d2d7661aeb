// The game in real time on a clock of the test's own, as the window and the
// page run it: passes and the pause's key polls at their rates, busy waits
// and notes as long as they are, no burst of passes after a wait or while
// the player was away, a typed line read as its keys come, and the time of
// day in the PC's 18.2 Hz steps.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/real_time_backend.h"
#include "platform/time_of_day.h"

namespace vordix {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A machine whose sleeps take exactly as long as asked; keys come at given
// times; the player may be away once, for a given time.
class FakeMachine : public RealTimeBackend {
 public:
  explicit FakeMachine(const WindowSettings& settings, Time start) : RealTimeBackend(settings, start), now(start) {}
  using RealTimeBackend::controls;

  Time now;
  std::vector<std::pair<Time, std::string>> keys;  // when each comes, in order
  std::size_t delivered = 0;
  int frames = 0;
  std::vector<int> notes;
  std::vector<bool> typing;
  int holds = 0;
  Duration awayFor{};
  Time awayAt = Time::max();

  Time Now() override { return now; }
  Woken SleepUntil(Time time) override {
    now = std::max(now, time);
    return Woken::kTime;
  }
  bool Pump() override {
    while (delivered < keys.size() && keys[delivered].first <= now) platform().keyBuffer.Push(keys[delivered++].second);
    controls().Repeat(now, platform().keyBuffer);
    return !platform().keyBuffer.Empty();
  }
  bool Present() override {
    ++frames;
    return true;
  }
  Duration HoldWhileAway() override {
    if (now < awayAt) return {};
    awayAt = Time::max();
    now += awayFor;
    return awayFor;
  }
  void Sound(const Note& note) override { notes.push_back(note.frequency); }
  void Typing(bool on) override { typing.push_back(on); }
  void HoldBegins() override { ++holds; }
  FileLock KeepFile(const std::filesystem::path&, const FileLock::WaitReport&) override { return FileLock(); }
};

class RealTimeTest : public ::testing::Test {
 protected:
  void Start(const WindowSettings& settings = WindowSettings()) {
    auto owned = std::make_unique<FakeMachine>(settings, start);
    machine = owned.get();
    platform = std::make_unique<Platform>(std::move(owned));
    platform->SetGraphicsMode();
  }
  // Seconds of the game's clock that `polls` polls of `kind` take.
  double PollSeconds(int polls, PollKind kind) {
    const Time from = machine->now;
    for (int i = 0; i < polls; ++i) platform->PollKey(kind);
    return Seconds(machine->now - from);
  }
  Time start = Time() + std::chrono::hours(1);
  FakeMachine* machine = nullptr;
  std::unique_ptr<Platform> platform;
};

TEST_F(RealTimeTest, PassesAndThePausesKeyPollsKeepTheirRates) {
  struct Case {
    double passesPerSecond;
    PollKind kind;
    int polls;
    double seconds;
  };
  // 500 passes a second by default, any rate the settings give; the
  // pause's polls 2500 a second whatever the pass rate.
  for (const Case c : {Case{500, PollKind::kPass, 1000, 2.0}, Case{5000, PollKind::kPass, 5000, 1.0},
                       Case{500, PollKind::kKeyPoll, 1000, 0.4}, Case{50, PollKind::kKeyPoll, 500, 0.2}}) {
    SCOPED_TRACE(testing::Message() << c.passesPerSecond << " passes a second, " << c.polls << " polls");
    WindowSettings settings;
    settings.passesPerSecond = c.passesPerSecond;
    Start(settings);
    // Within a frame: the polls due by a frame run together right before it.
    EXPECT_NEAR(PollSeconds(c.polls, c.kind), c.seconds, 1.0 / 60 + 0.001);
    EXPECT_EQ(machine->passes(), c.kind == PollKind::kPass ? c.polls : 0) << "only passes are counted";
    EXPECT_NEAR(machine->frames, c.seconds * 60, 2);
  }
}

TEST_F(RealTimeTest, WaitsLastAsLongAsTheRulesSayAndNoPassIsMadeUpAfterThem) {
  Start();
  PollSeconds(100, PollKind::kPass);
  // A banner: 500,000 steps of 3 microseconds.
  Time from = machine->now;
  platform->BusyWait(500000);
  EXPECT_DOUBLE_EQ(Seconds(machine->now - from), 1.5);
  // A note of the shot (L24O1C at 1193180 / 2048 ticks a second) and its
  // silence, sounded once.
  from = machine->now;
  platform->PlayNotes("L24O1C");
  EXPECT_EQ(machine->notes, std::vector<int>{131});
  EXPECT_NEAR(Seconds(machine->now - from), 2.0 / 24, 0.004);  // a 24th of a whole note at 120 quarters a minute
  EXPECT_EQ(machine->holds, 2);
  // After the waits the passes go on at their rate: none rushed through.
  EXPECT_NEAR(PollSeconds(500, PollKind::kPass), 1.0, 1.0 / 60 + 0.001);
  // Nor after the player was away for a minute.
  machine->awayAt = machine->now;
  machine->awayFor = std::chrono::minutes(1);
  EXPECT_NEAR(PollSeconds(500, PollKind::kPass), 61.0, 1.0 / 60 + 0.001);
  EXPECT_NEAR(PollSeconds(500, PollKind::kPass), 1.0, 1.0 / 60 + 0.001);
}

TEST_F(RealTimeTest, WithoutSoundHoldsANoteSoundsWhileTheGameGoesOn) {
  WindowSettings settings;
  settings.soundHolds = false;
  Start(settings);
  const Time from = machine->now;
  platform->PlayNotes("L24O1C");
  platform->PlayNotes("L24O4C");
  EXPECT_EQ(machine->notes, (std::vector<int>{131, 1047}));
  EXPECT_EQ(machine->now, from) << "no time taken";
  EXPECT_EQ(machine->holds, 0);
  // The passes keep their rate; banners still hold the game.
  EXPECT_NEAR(PollSeconds(500, PollKind::kPass), 1.0, 1.0 / 60 + 0.001);
  platform->BusyWait(500000);
  EXPECT_EQ(machine->holds, 1);
}

TEST_F(RealTimeTest, ALineIsReadAsItsKeysComeAndAScriptedOneAsIfTyped) {
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "typed" : "scripted");
    WindowSettings settings;
    settings.keyboard = keyboard;
    Start(settings);
    machine->keys = {{start + milliseconds(700), "A"}, {start + milliseconds(705), "\r"}};
    EXPECT_EQ(platform->ReadLine("Name: "), "A");
    // A scripted line shows one key at a time: 120 ms before each.
    const double expected = keyboard ? 0.705 : 0.705 + 0.120;
    EXPECT_NEAR(Seconds(machine->now - start), expected, 0.011);
    EXPECT_EQ(machine->typing, (std::vector<bool>{true, true, false})) << "typing from the first key to Enter";
  }
}

TEST_F(RealTimeTest, AKeyHeldAsAGameEndsTypesNothingIntoTheName) {
  Start();
  machine->controls().KeyboardKey(32, " ", true, true, machine->now, platform->keyBuffer);
  EXPECT_EQ(platform->PollKey(), " ") << "the press fires";
  // The end's banner: the held key repeats all through it, filling the
  // buffer; a key pressed before the repeats began is in it too.
  machine->keys = {{machine->now + milliseconds(100), "x"}};
  platform->BusyWait(500000);
  EXPECT_EQ(platform->keyBuffer.Size(), KeyBuffer::kCapacity);
  // The hall of fame takes its table: the repeats are gone, the press stays,
  // and the key, still held, gives no more.
  { const FileLock lock = platform->LockFile("highscor.dat"); }
  platform->BusyWait(500000);
  machine->keys = {{machine->now + milliseconds(700), "A"}, {machine->now + milliseconds(705), "\r"}};
  machine->delivered = 0;
  EXPECT_EQ(platform->ReadLine("Name: "), "xA");
  // Let go and pressed again, it types.
  machine->controls().KeyboardUp(32);
  machine->controls().KeyboardKey(32, " ", true, true, machine->now, platform->keyBuffer);
  EXPECT_EQ(platform->PollKey(), " ");
}

TEST_F(RealTimeTest, WhatIsHeldWhenALineBeginsTypesNothingIntoIt) {
  Start();
  machine->controls().Touch(TouchButton::kFire, true, machine->now, platform->keyBuffer);
  EXPECT_EQ(platform->PollKey(), " ");
  machine->keys = {{machine->now + milliseconds(2000), "B"}, {machine->now + milliseconds(2005), "\r"}};
  EXPECT_EQ(platform->ReadLine("Name: "), "B");
}

TEST_F(RealTimeTest, TheClockIsNotReadTwiceWithinAMillisecond) {
  Start();
  platform->SecondsSinceMidnight();
  const Time from = machine->now;
  for (int i = 0; i < 10; ++i) platform->SecondsSinceMidnight();
  EXPECT_GE(machine->now - from, milliseconds(10));
  EXPECT_LE(machine->now - from, milliseconds(11));
}

TEST(TimeOfDay, GoesUpInTheClocksTicksToTheHundredth) {
  struct Case {
    int hour, minute, second;
    double fraction;
    float seconds;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0.0f},         {0, 0, 0, 0.05, 0.0f},  // within the first tick
      {0, 0, 0, 0.06, 0.05f},     {0, 0, 1, 0, 0.99f},    // 18 ticks, not 18.2
      {12, 0, 0, 0, 43200.0f},    {13, 7, 42, 0.5, 47262.47f}, {23, 59, 59, 0.999, 86399.95f},
      {23, 59, 59, 5, 86399.95f},  // a fraction out of range is taken to its edge
      {0, 0, 0, -1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second << " + " << c.fraction);
    EXPECT_FLOAT_EQ(SecondsSinceMidnightAt(c.hour, c.minute, c.second, c.fraction), c.seconds);
  }
  const float now = LocalSecondsSinceMidnight();
  EXPECT_GE(now, 0.0f);
  EXPECT_LT(now, 86400.0f);
}

}  // namespace
}  // namespace vordix
