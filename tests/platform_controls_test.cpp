// The player's controls as the game's keys, on a clock of the test's own:
// which pad and touch button gives which key, held keys repeating after the
// delay at the rate, a key held by several sources at once, the stick's two
// lines, and what is let go when.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/key_buffer.h"
#include "platform/keys.h"

namespace vordix {
namespace {

using std::chrono::milliseconds;
const std::string kUp(keys::kUp), kDown(keys::kDown), kLeft(keys::kLeft), kRight(keys::kRight), kFire(keys::kSpace),
    kEnter(keys::kEnter);

std::vector<std::string> Drain(KeyBuffer& keys) {
  std::vector<std::string> out;
  while (!keys.Empty()) out.push_back(keys.Pop());
  return out;
}

class ControlsTest : public ::testing::Test {
 protected:
  Controls::Time At(int ms) const { return start + milliseconds(ms); }
  std::vector<std::string> RepeatAt(int ms) {
    controls.Repeat(At(ms), keys);
    return Drain(keys);
  }
  Controls controls;  // the settings' defaults: 250 ms, then 30 a second
  KeyBuffer keys;
  Controls::Time start = Controls::Time::clock::now();
};

TEST_F(ControlsTest, EveryButtonGivesItsKeyAndOnlyDirectionsAndFireRepeat) {
  struct Case {
    const char* what;
    std::function<void(Controls&, bool, Controls::Time, KeyBuffer&)> press;
    std::string key;
    bool repeats;
  };
  const std::vector<Case> cases = {
      {"pad south", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kSouth, d, t, k); }, kFire,
       false},
      {"pad north", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kNorth, d, t, k); }, "P",
       false},
      {"pad start", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kStart, d, t, k); }, kEnter,
       false},
      {"pad up", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kUp, d, t, k); }, kUp, true},
      {"pad down", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kDown, d, t, k); }, kDown, true},
      {"pad left", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kLeft, d, t, k); }, kLeft, true},
      {"pad right", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Pad(0, PadButton::kRight, d, t, k); }, kRight,
       true},
      {"touch up", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kUp, d, t, k); }, kUp, true},
      {"touch down", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kDown, d, t, k); }, kDown,
       true},
      {"touch left", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kLeft, d, t, k); }, kLeft,
       true},
      {"touch right", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kRight, d, t, k); }, kRight,
       true},
      {"touch fire", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kFire, d, t, k); }, kFire,
       true},
      {"touch pause", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kPause, d, t, k); }, "P",
       false},
      {"touch enter", [](Controls& c, bool d, auto t, KeyBuffer& k) { c.Touch(TouchButton::kEnter, d, t, k); }, kEnter,
       false},
      {"keyboard fire",
       [](Controls& c, bool d, auto t, KeyBuffer& k) {
         d ? c.KeyboardKey(32, kFire, true, true, t, k) : c.KeyboardUp(32);
       },
       kFire, true},
      {"keyboard pause",
       [](Controls& c, bool d, auto t, KeyBuffer& k) {
         d ? c.KeyboardKey(112, "p", true, false, t, k) : c.KeyboardUp(112);
       },
       "p", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Controls controls;
    KeyBuffer keys;
    c.press(controls, true, At(0), keys);
    EXPECT_EQ(Drain(keys), std::vector<std::string>{c.key});
    controls.Repeat(At(1000), keys);
    EXPECT_EQ(Drain(keys), c.repeats ? std::vector<std::string>{c.key} : std::vector<std::string>{});
    c.press(controls, false, At(1000), keys);
    controls.Repeat(At(3000), keys);
    EXPECT_TRUE(keys.Empty()) << "a key let go repeats no more";
  }
}

TEST_F(ControlsTest, AHeldKeyRepeatsAfterTheDelayAtTheRate) {
  controls.Pad(0, PadButton::kRight, true, At(0), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{kRight});
  // 250 ms, then every 33 ms (30 a second, in whole milliseconds).
  EXPECT_TRUE(RepeatAt(249).empty());
  EXPECT_EQ(RepeatAt(250).size(), 1u);
  EXPECT_TRUE(RepeatAt(282).empty());
  EXPECT_EQ(RepeatAt(283).size(), 1u);
  EXPECT_TRUE(RepeatAt(315).empty());
  EXPECT_EQ(RepeatAt(316).size(), 1u);
  // Other settings, clamped to what a keyboard can do.
  struct Case {
    int delayMs, perSecond, firstMs, gapMs;
  };
  for (const Case c :
       {Case{500, 10, 500, 100}, Case{0, 1000, 0, 1}, Case{-5, 0, 0, 1000}, Case{99999, 5000, 10000, 1}}) {
    SCOPED_TRACE(testing::Message() << c.delayMs << " ms, " << c.perSecond << " a second");
    Controls other(c.delayMs, c.perSecond);
    other.Touch(TouchButton::kFire, true, At(0), keys);
    Drain(keys);
    if (c.firstMs > 0) {
      other.Repeat(At(c.firstMs - 1), keys);
      EXPECT_TRUE(keys.Empty());
    }
    other.Repeat(At(c.firstMs), keys);
    other.Repeat(At(c.firstMs + c.gapMs - 1), keys);
    other.Repeat(At(c.firstMs + c.gapMs), keys);
    EXPECT_EQ(Drain(keys).size(), 2u);
  }
}

TEST_F(ControlsTest, AKeyHeldBySeveralSourcesGoesInOnceAndStaysUntilTheLastLetsGo) {
  controls.Pad(0, PadButton::kLeft, true, At(0), keys);
  controls.Stick(0, PadAxis::kX, -1.0, At(10), keys);
  controls.Touch(TouchButton::kLeft, true, At(20), keys);
  controls.KeyboardKey(75, kLeft, true, true, At(30), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{kLeft}) << "one key for one hold";
  controls.Pad(0, PadButton::kLeft, false, At(40), keys);
  controls.Stick(0, PadAxis::kX, 0.0, At(50), keys);
  controls.Touch(TouchButton::kLeft, false, At(60), keys);
  EXPECT_EQ(RepeatAt(250), std::vector<std::string>{kLeft}) << "the keyboard still holds it, on the first delay";
  controls.KeyboardUp(75);
  EXPECT_TRUE(RepeatAt(1000).empty());
  // Several keys held repeat each on its own.
  controls.Pad(0, PadButton::kUp, true, At(1000), keys);
  controls.Touch(TouchButton::kFire, true, At(1100), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kUp, kFire}));
  EXPECT_EQ(RepeatAt(1250), std::vector<std::string>{kUp});
  EXPECT_EQ(RepeatAt(1350).size(), 2u);
}

TEST_F(ControlsTest, TheStickPushesBeyondOneLineAndLetsGoWithinTheOther) {
  // Positions along the X axis and whether left / right are held after each.
  struct Step {
    double position;
    bool left, right;
  };
  const double press = 16000.0 / 32767, release = 12000.0 / 32767;
  const Step steps[] = {
      {0.0, false, false},
      {press, false, false},
      {press + 1e-4, false, true},
      {release + 1e-4, false, true},
      {release, false, false},
      {-press - 1e-4, true, false},
      {-release - 1e-4, true, false},
      {1.0, false, true},  // straight across
      {0.2, false, false},
  };
  int at = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.position);
    controls.Stick(3, PadAxis::kX, s.position, At(at), keys);
    Drain(keys);
    controls.Repeat(At(at + 5000), keys);
    const std::vector<std::string> repeated = Drain(keys);
    std::vector<std::string> held;
    if (s.left) held.push_back(kLeft);
    if (s.right) held.push_back(kRight);
    EXPECT_EQ(repeated, held);
    at += 10000;
  }
  // Y: up is negative.
  controls.Stick(3, PadAxis::kY, -0.9, At(at), keys);
  controls.Stick(3, PadAxis::kY, 0.9, At(at), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kUp, kDown}));
}

TEST_F(ControlsTest, WhatIsLetGoWhen) {
  auto holdAll = [&](int ms) {
    controls.KeyboardKey(32, kFire, true, true, At(ms), keys);
    controls.Pad(1, PadButton::kUp, true, At(ms), keys);
    controls.Stick(2, PadAxis::kX, 1.0, At(ms), keys);
    controls.Touch(TouchButton::kDown, true, At(ms), keys);
    Drain(keys);
  };
  holdAll(0);
  // The keyboard's key let go: the rest holds on.
  controls.KeyboardUp(32);
  EXPECT_EQ(RepeatAt(300), (std::vector<std::string>{kUp, kRight, kDown}));
  // A pad unplugged lets go of its own holds only.
  controls.PadGone(1);
  EXPECT_EQ(RepeatAt(400), (std::vector<std::string>{kRight, kDown}));
  controls.LetGoAll();
  EXPECT_TRUE(RepeatAt(2000).empty());
  // Held again, the keys go in at once.
  holdAll(3000);
  EXPECT_EQ(RepeatAt(3250).size(), 4u);
}

TEST_F(ControlsTest, WhatIsHeldWhenAGameEndsGivesNothingUntilPressedAgain) {
  controls.KeyboardKey(32, kFire, true, true, At(0), keys);
  controls.Pad(1, PadButton::kUp, true, At(0), keys);
  controls.Stick(2, PadAxis::kX, 1.0, At(0), keys);
  controls.Touch(TouchButton::kDown, true, At(0), keys);
  Drain(keys);
  controls.Hush();
  EXPECT_TRUE(controls.Hushed(32));
  EXPECT_FALSE(controls.Hushed(33));
  EXPECT_TRUE(RepeatAt(2000).empty()) << "no repeat of a key held through the end";
  // Still held, or held again by the same source without a release: nothing.
  controls.KeyboardKey(32, kFire, true, true, At(2100), keys);
  controls.Pad(1, PadButton::kUp, true, At(2100), keys);
  controls.Stick(2, PadAxis::kX, 0.9, At(2100), keys);
  EXPECT_TRUE(Drain(keys).empty());
  EXPECT_TRUE(RepeatAt(4000).empty());
  // Another source pressing a hushed key gives it, and it repeats again.
  controls.Pad(1, PadButton::kDown, true, At(4000), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{kDown});
  EXPECT_EQ(RepeatAt(4250), std::vector<std::string>{kDown});
  controls.Pad(1, PadButton::kDown, false, At(4300), keys);
  // Let go and pressed again, each gives its key at once.
  controls.KeyboardUp(32);
  EXPECT_FALSE(controls.Hushed(32));
  controls.Pad(1, PadButton::kUp, false, At(5000), keys);
  controls.Stick(2, PadAxis::kX, 0.0, At(5000), keys);
  controls.KeyboardKey(32, kFire, true, true, At(5000), keys);
  controls.Pad(1, PadButton::kUp, true, At(5000), keys);
  controls.Stick(2, PadAxis::kX, 1.0, At(5000), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kFire, kUp, kRight}));
  EXPECT_EQ(RepeatAt(5250).size(), 3u) << "the touch button is still held through the end";
}

TEST_F(ControlsTest, RepeatsAreMarkedSoThatAGameEndCanTakeThemBack) {
  controls.KeyboardKey(32, kFire, true, true, At(0), keys);
  controls.KeyboardKey(112, "p", true, false, At(10), keys);
  controls.Repeat(At(250), keys);
  controls.Repeat(At(283), keys);
  EXPECT_EQ(keys.Size(), 4u);
  keys.DropRepeats();
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kFire, "p"}));
}

TEST_F(ControlsTest, WhilePickingThePadTypesOnTheLetterPicker) {
  controls.SetPicking(true);
  // The d-pad and the stick step the choice (held, they step on); A types
  // it, B deletes, Start ends the line; Y still gives its key.
  controls.Pad(0, PadButton::kRight, true, At(0), keys);
  EXPECT_TRUE(Drain(keys).empty());
  EXPECT_EQ(controls.picker().column(), 1);
  EXPECT_TRUE(RepeatAt(250).empty());
  EXPECT_EQ(controls.picker().column(), 2);
  controls.Pad(0, PadButton::kRight, false, At(260), keys);
  controls.Stick(0, PadAxis::kY, 1.0, At(300), keys);
  controls.Touch(TouchButton::kDown, true, At(300), keys);  // the same key: one step
  EXPECT_EQ(controls.picker().row(), 1);
  controls.Stick(0, PadAxis::kY, 0.0, At(310), keys);
  controls.Touch(TouchButton::kDown, false, At(310), keys);
  for (PadButton b : {PadButton::kSouth, PadButton::kEast, PadButton::kStart, PadButton::kNorth}) {
    controls.Pad(0, b, true, At(400), keys);
    controls.Pad(0, b, false, At(410), keys);
  }
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{LetterPicker::KeyAt(1, 2), "\b", kEnter, "P"}));
  // A direction held when the line began does not step it.
  controls.SetPicking(false);
  controls.Pad(0, PadButton::kLeft, true, At(1000), keys);
  Drain(keys);
  controls.Hush();
  controls.SetPicking(true);
  EXPECT_TRUE(RepeatAt(3000).empty());
  EXPECT_EQ(controls.picker().column(), 2);
  // Out of the picker B gives nothing.
  controls.SetPicking(false);
  controls.Pad(0, PadButton::kEast, true, At(3100), keys);
  EXPECT_TRUE(keys.Empty());
}

}  // namespace
}  // namespace vordix
