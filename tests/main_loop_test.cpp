/*
 * Checks the game's passes by queuing keys, calling RunPass, and reading the game's members, the
 * screen and the number of polls. The MainLoop fixture prepares a game in play, while the tests of
 * StartUp and TitleWait build their own TestGame. A pass that does not pause takes one queued key
 * or wait, so queue and passes must stay in step; Pass and Passes see to that. The pass counters
 * live in the game and carry over from call to call, so tests that depend on a phase set it or
 * count from the start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/main_loop.h"
#include "platform/keys.h"
#include "support/test_game.h"

namespace vordix {
namespace {

// An arrow key is code 0 followed by a letter (M for the right arrow), so it is held as a
// std::string; a C string would end at the zero.
const std::string kRight(keys::kRight);
const std::string kLeft(keys::kLeft);
const std::string kDown(keys::kDown);
const std::string kUp(keys::kUp);

// A game in play: images cut from a screen on which the player's ship is
// colour 9, the reset done, and a hall of fame whose scores a game without
// points does not reach.
class MainLoop : public ::testing::Test {
 protected:
  // The order matters: the box must be on the screen before CaptureImages cuts the ship from it,
  // and the screen is cleared afterwards so that the box is not mistaken for a drawn ship.
  MainLoop() {
    platform().directory = dir.path();
    std::ofstream table(dir.path() / "highscor.dat", std::ios::binary);
    for (int i = 1; i <= 10; ++i) table << "Pilot" << i << "\r\n";
    for (int i = 1; i <= 10; ++i) table << " 100 \r\n";
    // Closing writes the buffered lines out before any game code can read the table.
    table.close();
    platform().FillBox(0, 0, 14, 20, 9);
    CaptureImages(g);
    platform().ClearScreen();
    ResetGame(g);
  }
  Platform& platform() { return t.platform(); }
  void Pass(const std::string& key) {
    t.keys().QueueKey(key);
    RunPass(g);
  }
  // Queues as many waits as it runs passes, so these passes read no key and leave no wait behind
  // for the next one.
  void Passes(long count) {
    t.keys().QueueWait(count);
    for (long i = 0; i < count; ++i) RunPass(g);
  }

  testing::TempDir dir;
  testing::TestGame t;
  // Must stay below t, because members are initialised in the order of their declaration.
  Game& g = t.game();
};

TEST_F(MainLoop, OnePressGlidesThreePixelsEveryFiftyPassesUpToTheBound) {
  Pass(kRight);
  EXPECT_EQ(g.ShipX[1], 103);
  EXPECT_EQ(g.Drift, 1);
  for (int pass = 2; pass <= 3100; ++pass) {
    Passes(1);
    // The press itself moves 3, and the whole-number division adds 3 for each 50 passes completed:
    // 103 up to pass 49, 106 at pass 50. The bound is reached at pass 2950, where 103 + 3 * 59 is
    // 280.
    const float expected = std::min(103.0f + 3.0f * static_cast<float>(pass / 50), 280.0f);
    ASSERT_EQ(g.ShipX[1], expected) << "pass " << pass;
  }
  EXPECT_EQ(g.ShipX[1], 280);
  EXPECT_EQ(g.Drift, 1);
}

// The press moves the ship from 22 to 19 and the 50th pass glides it to 16. Two more glides reach
// 10, where ten further periods change nothing.
TEST_F(MainLoop, GlidingLeftStopsAtTen) {
  g.ShipX[1] = 22;
  Pass("4");
  Passes(49);
  EXPECT_EQ(g.ShipX[1], 16);
  Passes(50);
  EXPECT_EQ(g.ShipX[1], 13);
  Passes(50);
  EXPECT_EQ(g.ShipX[1], 10);
  Passes(500);
  EXPECT_EQ(g.ShipX[1], 10);
}

TEST_F(MainLoop, TheDriftPhaseCarriesOver) {
  g.DriftPasses = 30;  // left from earlier passes or an earlier game
  // The press counts as a pass too: 30 + 1 + 18 makes 49, one short of a glide.
  Pass(kRight);
  Passes(18);
  EXPECT_EQ(g.ShipX[1], 103);
  Passes(1);  // DriftPasses reaches 50
  EXPECT_EQ(g.ShipX[1], 106);
  EXPECT_EQ(g.DriftPasses, 0);
}

TEST_F(MainLoop, AKeyReadInTheDriftPassStopsThatGlideOnly) {
  Pass(kRight);
  Passes(48);
  // The counter still goes back to 0, so the missed glide is not made up; the next one comes a
  // full 50 passes later.
  Pass("x");  // the 50th pass reads a key that does nothing
  EXPECT_EQ(g.ShipX[1], 103);
  EXPECT_EQ(g.DriftPasses, 0);
  Passes(50);
  EXPECT_EQ(g.ShipX[1], 106);
}

TEST_F(MainLoop, TwoPressesMakeTheNextDriftStepDoNothing) {
  // The two presses bring the counter to 49 and the ship to 106, so the drift step falls in the
  // very next pass, while Drift is still 2.
  g.DriftPasses = 47;
  Pass(kRight);
  Pass(kRight);
  EXPECT_EQ(g.Drift, 2);
  Passes(1);  // the drift step sees 2, then the clamp makes it 1
  EXPECT_EQ(g.ShipX[1], 106);
  EXPECT_EQ(g.Drift, 1);
  Passes(50);
  EXPECT_EQ(g.ShipX[1], 109);
}

TEST_F(MainLoop, AMoveTheOtherWayStopsTheDrift) {
  Pass(kRight);
  Pass("4");
  EXPECT_EQ(g.ShipX[1], 100);
  EXPECT_EQ(g.Drift, 0);
  // Long enough for four drift steps, each of which would move the ship if any drift were left.
  Passes(200);
  EXPECT_EQ(g.ShipX[1], 100);
}

struct MoveCase {
  const char* name;
  float x, y, drift;
  std::string key;
  float wantX, wantY, wantDrift;
};

// Sideways keys move 3 pixels and vertical keys 2. The bound is compared with the position before
// the move, so a ship at 149 still goes down and ends at 151. Drift changes only when the ship
// moves: the right arrow at 280 leaves it at 0.
TEST_F(MainLoop, MovesStayWithinTheirBounds) {
  const MoveCase cases[] = {
      {"right arrow", 100, 100, 0, kRight, 103, 100, 1},
      {"right arrow to 280", 277, 100, 0, kRight, 280, 100, 1},
      {"right arrow at 280", 280, 100, 0, kRight, 280, 100, 0},
      {"6 at 280", 280, 100, -1, "6", 280, 100, -1},
      {"left arrow to 10", 13, 100, 0, kLeft, 10, 100, -1},
      {"left arrow at 10", 10, 100, 1, kLeft, 10, 100, 1},
      {"4 at 10", 10, 100, 0, "4", 10, 100, 0},
      {"down arrow", 100, 100, 0, kDown, 100, 102, 0},
      {"down arrow to 150", 100, 148, 0, kDown, 100, 150, 0},
      {"down arrow at 150", 100, 150, 0, kDown, 100, 150, 0},
      {"down arrow from 149", 100, 149, 0, kDown, 100, 151, 0},
      {"2 at 150", 100, 150, 0, "2", 100, 150, 0},
      {"up arrow to 50", 100, 52, 0, kUp, 100, 50, 0},
      {"up arrow at 50", 100, 50, 0, kUp, 100, 50, 0},
      {"8", 100, 100, 0, "8", 100, 98, 0},
      {"8 at 50", 100, 50, 0, "8", 100, 50, 0},
      {"H alone is no arrow", 100, 100, 0, "H", 100, 100, 0},
      {"M alone is no arrow", 100, 100, 0, "M", 100, 100, 0},
  };
  for (const MoveCase& c : cases) {
    g.ShipX[1] = c.x;
    g.ShipY[1] = c.y;
    g.Drift = c.drift;
    // Puts every row at the same phase, so that its single pass cannot be the 50th and add a
    // glide.
    g.DriftPasses = 0;
    Pass(c.key);
    EXPECT_EQ(g.ShipX[1], c.wantX) << c.name;
    EXPECT_EQ(g.ShipY[1], c.wantY) << c.name;
    EXPECT_EQ(g.Drift, c.wantDrift) << c.name;
  }
}

TEST_F(MainLoop, AVerticalMoveDrawsTheShipHalfway) {
  // The image has 21 rows, so at 102 it ends on row 122. Row 101 keeps the colour from the halfway
  // paste, because the second paste starts one row lower.
  Pass(kDown);  // drawn at y = 101, then at 102
  EXPECT_EQ(platform().Pixel(103, 101), 9);
  EXPECT_EQ(platform().Pixel(103, 100), 0);
  Pass(kUp);  // drawn at 101 again, then at 100
  EXPECT_EQ(platform().Pixel(103, 100), 9);
  EXPECT_EQ(platform().Pixel(103, 122), 9);  // the ship's old last row is not erased
}

// On a PC the down arrow reads as code 0 and then P, so the pause must compare the whole key. A
// pause would go on polling for Enter; one poll and an "x" still queued show that there was none.
TEST_F(MainLoop, TheDownArrowDoesNotPause) {
  t.keys().QueueKey(kDown);
  t.keys().QueueKey("x");
  RunPass(g);
  EXPECT_EQ(t.backend().polls, 1);
  EXPECT_EQ(t.keys().Remaining(), 1);
  EXPECT_EQ(g.PauseKey, "");
  EXPECT_EQ(g.ShipY[1], 102);
}

TEST_F(MainLoop, PDPandDPauseUntilEnterWithinThePass) {
  for (const char* key : {"P", "p", "D", "d"}) {
    // The poll count runs on through the loop, so each key is measured from here: the pause key,
    // "x", Esc and Enter make 4. The pause reads into PauseKey, which is why PressedKey still
    // holds the key that began it.
    const long before = t.backend().polls;
    t.keys().QueueKey(key);
    t.keys().QueueKey("x");
    t.keys().QueueKey("\x1b");  // read and ignored by the pause
    t.keys().QueueKey("\r");
    RunPass(g);
    EXPECT_EQ(t.backend().polls - before, 4) << key;
    EXPECT_EQ(g.PressedKey, key);
    EXPECT_EQ(g.PauseKey, "\r");
  }
}

TEST_F(MainLoop, EscEndsTheProgramBeforeTheFuelStep) {
  g.FuelPasses = 10;
  t.keys().QueueKey("\x1b");
  // ProgramEnd is an exception; it is caught by hand because its status and message are checked
  // too.
  try {
    RunPass(g);
    FAIL() << "Esc did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
  }
  EXPECT_EQ(g.CombatPasses, 1);  // the pass ran up to its status lines
  EXPECT_EQ(g.BonusPasses, 1);
  EXPECT_EQ(g.FuelPasses, 10);
}

TEST_F(MainLoop, TheFuelLastsExactlyOneHundredTimesFiveHundredPasses) {
  // The ship sits at the left bound, where no bonus item can reach it, under
  // a shield that outlasts any enemy.
  g.ShipX[1] = 10;
  g.ShieldOn = 1;
  // Singles near 1e9 are 64 apart, so taking one charge away gives 1e9 again and the shield cannot
  // run out.
  g.Shield = 1.0e9f;
  g.ShieldLife = 100;
  g.FuelPasses = 0;
  // One pass short of 100 * 500: 99 units are gone after 49500 passes, and 499 passes have been
  // counted since.
  Passes(49999);
  EXPECT_EQ(g.Fuel, 1);
  EXPECT_EQ(g.GameOver, 0);
  EXPECT_EQ(g.FuelPasses, 499);
  t.keys().QueueWait(1);
  t.keys().QueueKey("\r");  // for the hall of fame
  // The last unit of fuel, the end of the game and the wait for Enter all happen within this one
  // call.
  RunPass(g);
  EXPECT_EQ(g.Fuel, 0);
  EXPECT_EQ(g.GameOver, 1);
  EXPECT_EQ(g.FuelPasses, 0);
}

TEST_F(MainLoop, TheShieldActsInThePassTheGameEnds) {
  // With one unit left and the counter at 499, the next pass is the one that ends the game.
  g.Fuel = 1;
  g.FuelPasses = 499;
  g.ShipLife[1] = 50;
  g.ShieldLife = 80;
  g.ShieldOn = 1;
  g.Shield = 1;
  t.keys().QueueWait(1);
  t.keys().QueueKey("\r");
  RunPass(g);
  EXPECT_EQ(g.GameOver, 1);
  EXPECT_EQ(g.ShipLife[1], 80);
  EXPECT_EQ(g.Shield, 0);
  EXPECT_EQ(g.ShieldOn, 0);
}

struct ShieldCase {
  float life, shieldLife, shieldOn, shield;
  float wantLife, wantShield, wantShieldOn;
};

// When the shield is on and life is below ShieldLife, life is set to ShieldLife for one charge.
// Switching off depends on the charges alone: at zero or less the shield goes off even if life
// needed nothing.
TEST_F(MainLoop, TheShieldRestoresLifeOneChargeAtATime) {
  const ShieldCase cases[] = {
      {50, 80, 1, 2, 80, 1, 1},                                // restored, a charge left
      {50, 80, 1, 1, 80, 0, 0},                                // the last charge: the shield goes off
      {80, 80, 1, 2, 80, 2, 1},                                // life not below the shield's: nothing
      {90, 80, 1, 2, 90, 2, 1},     {50, 80, 0, 2, 50, 2, 0},  // shield off: nothing
      {100, 80, 1, 0, 100, 0, 0},                              // no charges: off
      {100, 80, 1, -1, 100, -1, 0},
  };
  for (const ShieldCase& c : cases) {
    g.ShipLife[1] = c.life;
    g.ShieldLife = c.shieldLife;
    g.ShieldOn = c.shieldOn;
    g.Shield = c.shield;
    Passes(1);
    EXPECT_EQ(g.ShipLife[1], c.wantLife) << c.life << " " << c.shield;
    EXPECT_EQ(g.Shield, c.wantShield) << c.life << " " << c.shield;
    EXPECT_EQ(g.ShieldOn, c.wantShieldOn) << c.life << " " << c.shield;
  }
}

// The periods are 4 passes for combat, 20 for stars, 25 for level, 30 for bonus, 50 for drift and
// 500 for fuel, and each counter returns to 0 at its period. After 601 passes the first five stand
// at 1, since 600 is a multiple of each, and fuel stands at 101.
TEST_F(MainLoop, PassCountersRunAtTheirOwnPeriods) {
  struct Case {
    long passes;
    float combat, star, level, bonus, drift, fuel;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     {4, 0, 4, 4, 4, 4, 4},
      {20, 0, 0, 20, 20, 20, 20}, {25, 1, 5, 0, 25, 25, 25}, {30, 2, 10, 5, 0, 30, 30},
      {50, 2, 10, 0, 20, 0, 50},  {500, 0, 0, 0, 20, 0, 0},  {601, 1, 1, 1, 1, 1, 101},
  };
  for (const Case& c : cases) {
    g.CombatPasses = g.StarPasses = g.LevelPasses = g.BonusPasses = g.DriftPasses = g.FuelPasses = 0;
    Passes(c.passes);
    EXPECT_EQ(g.CombatPasses, c.combat) << c.passes;
    EXPECT_EQ(g.StarPasses, c.star) << c.passes;
    EXPECT_EQ(g.LevelPasses, c.level) << c.passes;
    EXPECT_EQ(g.BonusPasses, c.bonus) << c.passes;
    EXPECT_EQ(g.DriftPasses, c.drift) << c.passes;
    EXPECT_EQ(g.FuelPasses, c.fuel) << c.passes;
  }
}

// Letter case and leading spaces are ignored, but a leading tab, a trailing space or a second word
// keeps the sound on.
TEST(StartUp, OnlyTheWholeTailNosoundSilences) {
  const struct {
    const char* tail;
    float soundOff;
  } cases[] = {
      {"NOSOUND", 1},  {"nosound", 1},  {" NOSOUND", 1}, {"   NoSound", 1}, {"NOSOUND X", 0},
      {"NOSOUND ", 0}, {"NOSOUNDS", 0}, {"", 0},         {"SOUND", 0},      {"\tNOSOUND", 0},
  };
  for (const auto& c : cases) {
    testing::TestGame t;
    t.platform().SetCommandTail(c.tail);
    StartUp(t.game());
    EXPECT_EQ(t.game().SoundOff, c.soundOff) << '"' << c.tail << '"';
  }
}

TEST(StartUp, SeedsFromTheClockOrTheFixedSeed) {
  testing::TestGame clock;
  StartUp(clock.game());
  testing::TestGame zero;
  zero.platform().SeedRandom(0);
  // Both games start fresh and are seeded with 0, so equal random states show that StartUp used
  // the clock's reading as the seed.
  EXPECT_EQ(clock.platform().randomState, zero.platform().randomState);  // the clock reads 0 first
  EXPECT_EQ(clock.backend().clockReads, 1);

  testing::TestGame fixed;
  fixed.platform().fixedSeed = 45296.55f;
  StartUp(fixed.game());
  testing::TestGame expected;
  expected.platform().SeedRandom(45296.55f);
  EXPECT_EQ(fixed.platform().randomState, expected.platform().randomState);
  EXPECT_NE(fixed.platform().randomState, zero.platform().randomState);
  // A fixed seed must keep the clock out altogether, or runs with the same seed could differ.
  EXPECT_EQ(fixed.backend().clockReads, 0);
}

TEST(TitleWait, IgnoresEveryKeyButEnterAndEsc) {
  testing::TestGame t;
  for (const char* key : {"x", "", " ", "P", "\x1b"}) t.keys().QueueKey(key);
  t.keys().QueueKey(std::string(keys::kDown));
  t.keys().QueueKey("\r");
  t.keys().QueueKey("\x1b");
  // The first Esc comes fifth.
  EXPECT_THROW(TitleWait(t.game()), ProgramEnd);
  EXPECT_EQ(t.backend().polls, 5);
  // Goes on where the first call stopped and returns at Enter, so the last Esc stays in the queue.
  TitleWait(t.game());  // the arrow, then Enter
  EXPECT_EQ(t.game().PressedKey, "\r");
  EXPECT_EQ(t.backend().polls, 7);
}

// ResetGame sets the player's place, points, level, fuel and every ship's strength anew, but
// leaves enemy positions, shots, shield, drift and counters alone. With FuelPasses kept at 321,
// the first unit of fuel goes after 179 passes instead of 500.
TEST_F(MainLoop, TheNextGameStartsAfreshButKeepsTheEnemiesAndCounters) {
  g.Points = 1234;
  g.Level = 5;
  g.Fuel = 3;
  g.ShipX[1] = 250;
  g.ShipY[1] = 60;
  g.ShipX[3] = 50;
  g.ShipY[3] = 40;
  g.ShipLife[3] = 7;
  g.ShipAttack[3] = 9;
  g.ShotOn[7] = 1;
  g.ShieldOn = 1;
  g.ShieldLife = 60;
  g.Drift = -1;
  g.FuelPasses = 321;
  g.GameOver = 1;
  ResetGame(g);
  EXPECT_EQ(g.Points, 0);
  EXPECT_EQ(g.Level, 1);
  EXPECT_EQ(g.Fuel, 100);
  EXPECT_EQ(g.GameOver, 0);
  EXPECT_EQ(g.ShipX[1], 100);
  EXPECT_EQ(g.ShipY[1], 100);
  EXPECT_EQ(g.ShipX[3], 50);
  EXPECT_EQ(g.ShipY[3], 40);
  EXPECT_EQ(g.ShipLife[3], 100);
  EXPECT_EQ(g.ShipAttack[3], 4);
  EXPECT_EQ(g.ShotOn[7], 1);
  EXPECT_EQ(g.ShieldOn, 1);
  EXPECT_EQ(g.ShieldLife, 60);
  EXPECT_EQ(g.Drift, -1);
  EXPECT_EQ(g.FuelPasses, 321);
  // Element 0 only makes the indexes match FireRange; the ships are numbered from 1 to 7.
  const float ranges[8] = {0, 0, 10, 12, 16, 20, 24, 30};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(g.FireRange[i], ranges[i]) << i;
}

}  // namespace
}  // namespace vordix
