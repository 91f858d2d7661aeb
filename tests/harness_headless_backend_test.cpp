/*
 * Plays key scripts through a headless platform and checks polls, line input, the clock, sound and
 * recording. Script text is parsed into entries, ScriptedKeys wrapped around a HeadlessBackend
 * hands them out, and the Platform owning both asks for them. Polls and line input draw on the
 * same queue, so the order of calls decides which entry comes next. Once the queue is dry, the
 * next request throws ProgramEnd, which is how a run finishes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "app/key_script.h"
#include "app/recording_backend.h"
#include "app/scripted_keys.h"
#include "app/sound_log.h"
#include "platform/keys.h"
#include "support/test_game.h"

namespace vordix {
namespace {

KeyScript Script(std::string_view text) {
  std::string error;
  std::optional<KeyScript> script = ParseKeyScript(text, "k.txt", error);
  EXPECT_TRUE(script.has_value()) << error;
  return script.value_or(KeyScript{});
}

// True when the call throws ProgramEnd, which must carry status 0 and no message; a normal return
// gives false and other exceptions pass through.
bool EndsTheRun(const std::function<void()>& poll) {
  try {
    poll();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
    return true;
  }
  return false;
}

// A headless platform playing a script.
std::unique_ptr<Backend> Scripted(std::string_view text) {
  return std::make_unique<ScriptedKeys>(std::make_unique<HeadlessBackend>(), Script(text).entries);
}

TEST(ScriptedKeys, EachPollTakesTheNextEntry) {
  Platform platform(Scripted("Enter\nwait 2\nRight 2\nx"));
  EXPECT_EQ(platform.PollKey(), "\r");
  EXPECT_EQ(platform.PollKey(), "");
  EXPECT_EQ(platform.PollKey(), "");
  EXPECT_EQ(platform.PollKey(), std::string(keys::kRight));
  EXPECT_EQ(platform.PollKey(), std::string(keys::kRight));
  EXPECT_EQ(platform.PollKey(), "x");
  EXPECT_TRUE(EndsTheRun([&] { platform.PollKey(); }));
}

TEST(ScriptedKeys, LineInputPassesOverWaits) {
  // The first line read skips wait 3, takes A and l, skips wait 2 and stops at Enter. The poll
  // then uses up wait 1, leaving a bare Enter for the empty line.
  Platform platform(Scripted("wait 3\ntype Al\nwait 2\nEnter\nwait 1\nEnter"));
  EXPECT_EQ(platform.ReadLine("Name: "), "Al");
  EXPECT_EQ(platform.PollKey(), "");
  EXPECT_EQ(platform.ReadLine(""), "");
  EXPECT_TRUE(EndsTheRun([&] { platform.ReadLine(""); }));
}

// A type line is one entry however long; its keys come one a poll, line
// input and polls taking turns at it, and a partly used run formats back to
// exactly the keys still to come.
TEST(ScriptedKeys, ATypedRunIsOneEntryGivingItsKeysInTurn) {
  const std::string text(100000, 'k');
  KeyScript script = Script("type ab\xC3\xA9" + text + "\nEnter");
  ASSERT_EQ(script.entries.size(), 2u);
  EXPECT_TRUE(script.entries[0].typed);
  // The two UTF-8 bytes of é become one key, so a, b and é add 3 to the 100000 k's.
  EXPECT_EQ(script.entries[0].key.size(), 3 + text.size());

  auto keys = std::make_unique<ScriptedKeys>(std::make_unique<HeadlessBackend>(), script.entries);
  // Taken before the move, which hands over the pointer but leaves the object in place, so it
  // holds as long as the platform lives.
  ScriptedKeys& scripted = *keys;
  Platform platform(std::move(keys));
  EXPECT_EQ(scripted.Remaining(), static_cast<std::int64_t>(4 + text.size()));
  EXPECT_EQ(platform.PollKey(), "a");
  EXPECT_EQ(platform.backend().WaitKey(platform), "b");
  EXPECT_EQ(platform.PollKey(), "\x82");  // é in code page 437
  EXPECT_EQ(scripted.Remaining(), static_cast<std::int64_t>(1 + text.size()));

  // The count of a typed run says how many keys at its end are still to come, so 3 leaves the last
  // three k's. The playback above is unaffected.
  script.entries[0].count = 3;  // as if all but three keys were used
  EXPECT_EQ(FormatKeyScript(script), "# vordix key script\nk\nk\nk\nEnter\n");

  for (std::size_t i = 0; i < text.size(); ++i) ASSERT_EQ(platform.PollKey(), "k") << i;
  EXPECT_EQ(platform.PollKey(), "\r");
  EXPECT_TRUE(EndsTheRun([&] { platform.PollKey(); }));

  testing::TestGame t;
  t.keys().QueueText("xy");
  t.keys().QueueKey("\r");
  EXPECT_EQ(t.platform().ReadLine(""), "xy");
}

TEST(ScriptedKeys, AnEmptyScriptEndsTheRunAtTheFirstPoll) {
  testing::TestGame t;
  EXPECT_TRUE(EndsTheRun([&] { t.platform().PollKey(); }));
  EXPECT_TRUE(EndsTheRun([&] { t.platform().ReadLine("?"); }));
  // Line input passes over waits, so a queue of nothing but waits ends the run as an empty one
  // does.
  t.keys().QueueWait(4);
  EXPECT_TRUE(EndsTheRun([&] { t.platform().ReadLine("?"); }));
}

TEST(HeadlessBackend, TheClockStartsAtZeroAndAdvancesOneTickPerReading) {
  testing::TestGame t;
  // At 18.2 ticks a second, rounded to hundredths: two ticks are 0.1099 s and read as 0.11.
  const float expected[] = {0.0f, 0.05f, 0.11f, 0.16f, 0.22f, 0.27f};
  for (float seconds : expected) EXPECT_EQ(t.platform().SecondsSinceMidnight(), seconds);
  t.backend().clockReads = 182;  // 182 ticks: exactly 10 s
  EXPECT_EQ(t.platform().SecondsSinceMidnight(), 10.0f);
  // A day has 86400 * 18.2 = 1572480 ticks, so the reading after this one wraps to zero.
  t.backend().clockReads = 1572479;  // the last tick before midnight
  EXPECT_EQ(t.platform().SecondsSinceMidnight(), 86399.95f);
  EXPECT_EQ(t.platform().SecondsSinceMidnight(), 0.0f);
}

TEST(HeadlessBackend, BusyWaitsAndNotesCostNoTimeAndAreCounted) {
  testing::TestGame t;
  std::ostringstream log;
  SoundLog logged(std::make_unique<HeadlessBackend>(), log);
  auto& headless = static_cast<HeadlessBackend&>(logged.inner());
  t.platform().BusyWait(500000);
  t.platform().BusyWait(1000000);
  EXPECT_EQ(t.backend().busySteps, 1500000);
  logged.PlayNote(t.platform(), Note{"L24O3C", 523, 42, 6});
  logged.PlayNote(t.platform(), Note{"L24P", 0, 0, 0});
  EXPECT_EQ(log.str(), "L24O3C 523 72 10\nL24P 0 0 0\n");
  EXPECT_EQ(headless.notes.size(), 2u);
}

TEST(RecordingBackend, RecordsWhatEveryPollReadAndTheSeed) {
  auto recording =
      std::make_unique<RecordingBackend>(Scripted("Enter\nwait 3\nRight 2\ntype ab\nEnter\nEsc"), std::nullopt);
  RecordingBackend& recorder = *recording;
  Platform platform(std::move(recording));
  // The first reading is 0, hence the "seed 0" line expected below.
  platform.SeedRandom(platform.SecondsSinceMidnight());
  platform.SecondsSinceMidnight();  // a later reading is not the seed
  for (int i = 0; i < 6; ++i) platform.PollKey();
  EXPECT_EQ(platform.ReadLine(""), "ab");
  // Typed keys are recorded one to a line, while equal polls in a row share a count. Esc was not
  // read, so it is absent.
  EXPECT_EQ(FormatKeyScript(recorder.script()), "# vordix key script\nseed 0\nEnter\nwait 3\nRight 2\na\nb\nEnter\n");
}

}  // namespace
}  // namespace vordix
