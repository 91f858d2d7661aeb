// The soak's checks must catch a broken state and a broken score table, or
// the soak proves nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "game/main_loop.h"
#include "soak/invariants.h"
#include "support/test_game.h"

namespace vordix::soak {
namespace {

// A game in play: a kind-3 ship, a shot of each side in flight, a star and a
// bonus item.
void MakeSound(Game& g) {
  // ResetGame has to come first, since the values below are laid over the fresh game it sets up.
  // Several sit right beside a limit that the broken cases step over: the star at y 199 is sound
  // and 200 is not, and bonus kind 5 is sound and 6 is not.
  ResetGame(g);
  g.ShipX[3] = 100.5f;
  g.ShipY[3] = 30;
  g.ShipLife[3] = 130;
  g.ShipAttack[3] = 5;
  g.ShipSpeed[3] = 1.5f;
  g.ShotOn[2] = 1;
  g.ShotX[2] = 100;
  g.ShotY[2] = 60;
  g.ShotOn[7] = 1;
  g.ShotX[7] = 100.5f;
  g.ShotY[7] = 175;
  g.StarOn[9] = 1;
  g.StarX[9] = 319;
  g.StarY[9] = 199;
  g.StarSpeed[9] = 2;
  g.StarColour[9] = 255;
  g.BonusKind = 5;
  g.BonusX = 279;
  g.BonusY = 21;
}

TEST(SoakChecks, ASoundStatePasses) {
  testing::TestGame t;
  MakeSound(t.game());
  // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
  // the rules that were reported.
  EXPECT_EQ(CheckPassState(t.game()), std::vector<std::string>{});
}

TEST(SoakChecks, EachBrokenRuleIsFound) {
  // Each case changes one field of the state from MakeSound, and some need what it left there:
  // setting ShipX[3] to 0 breaks a rule because ShipY[3] is still 30.
  const std::pair<const char*, std::function<void(Game&)>> cases[] = {
      {"ShotOn 2", [](Game& g) { g.ShotOn[3] = 2; }},
      {"NaN player x", [](Game& g) { g.ShipX[1] = std::nanf(""); }},
      {"infinite points", [](Game& g) { g.Points = INFINITY; }},
      {"player x off the grid", [](Game& g) { g.ShipX[1] = 101; }},
      {"player y odd", [](Game& g) { g.ShipY[1] = 51; }},
      {"player beyond the right bound", [](Game& g) { g.ShipX[1] = 283; }},
      {"absent kind with a y", [](Game& g) { g.ShipX[3] = 0; }},
      {"enemy past the right", [](Game& g) { g.ShipX[3] = 283; }},
      {"enemy below its patrol", [](Game& g) { g.ShipY[3] = 66; }},
      {"enemy present with no life", [](Game& g) { g.ShipLife[3] = 0; }},
      {"Level 11", [](Game& g) { g.Level = 11; }},
      {"Level 0", [](Game& g) { g.Level = 0; }},
      {"player shot below 5", [](Game& g) { g.ShotY[2] = 4; }},
      {"enemy shot past 175", [](Game& g) { g.ShotY[7] = 176; }},
      {"star on the bottom edge", [](Game& g) { g.StarY[9] = 200; }},
      {"star at x 0", [](Game& g) { g.StarX[9] = 0; }},
      {"star colour class left", [](Game& g) { g.StarColour[9] = 3; }},
      {"bonus at the bottom", [](Game& g) { g.BonusY = 180; }},
      {"bonus kind 6", [](Game& g) { g.BonusKind = 6; }},
      {"shield on without charges", [](Game& g) { g.ShieldOn = 1; }},
      {"counter past its threshold", [](Game& g) { g.CombatPasses = 4; }},
      {"slot 0 used", [](Game& g) { g.ShotOn[0] = 1; }},
      {"game goes on without fuel", [](Game& g) { g.Fuel = 0; }},
  };
  for (const auto& [name, breakIt] : cases) {
    // A new game for each case keeps one breakage from hiding the next. The check asks only that
    // something is reported, not which rule.
    testing::TestGame t;
    MakeSound(t.game());
    breakIt(t.game());
    EXPECT_FALSE(CheckPassState(t.game()).empty()) << name;
  }
}

ScoreTable Table(std::initializer_list<float> scores) {
  ScoreTable table;
  for (float s : scores) {
    // The size is read before the name goes in, so the names run from N1 in rank order.
    table.names.push_back("N" + std::to_string(table.names.size() + 1));
    table.scores.push_back(s);
  }
  return table;
}

TEST(SoakChecks, ScoreUpdates) {
  const ScoreTable before = Table({900, 800, 700, 600, 500, 400, 300, 200, 100, 0});
  EXPECT_EQ(CheckScoreUpdate(before, before, 50), "");

  // A score of 700 reaches rank 3, so the old 700 moves to rank 4 and N10 with its 0 drops out.
  ScoreTable third = Table({900, 800, 700, 700, 600, 500, 400, 300, 200, 100});
  third.names = {"N1", "N2", "Me", "N3", "N4", "N5", "N6", "N7", "N8", "N9"};
  EXPECT_EQ(CheckScoreUpdate(before, third, 700), "");  // a tie goes above
  EXPECT_NE(CheckScoreUpdate(before, third, 650), "");  // more than the game scored

  // The scores are the same as in `third`; only the names show which 700 is the new one.
  ScoreTable below = third;  // placed under the equal score
  below.names = {"N1", "N2", "N3", "Me", "N4", "N5", "N6", "N7", "N8", "N9"};
  EXPECT_NE(CheckScoreUpdate(before, below, 700), "");

  ScoreTable lost = before;  // an old entry lost without a new one
  // 450 in place of 500 is no insertion, because the 500 has not moved down to rank 6. The 1000
  // points rule out the score limit as the cause.
  lost.scores[4] = 450;
  EXPECT_NE(CheckScoreUpdate(before, lost, 1000), "");
}

TEST(SoakChecks, ScoreFiles) {
  // The quotes keep the comma inside one name, and the fourth name is an empty line.
  const std::string names = "Ada\r\n\"Bo, Jo\"\r\nCy\r\n\r\nEd\r\nFi\r\nGus\r\nHal\r\nIo\r\nJo\r\n";
  const std::string scores = " 900 \r\n 1.5E+07 \r\n .5 \r\n 0 \r\n-3 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
  // The cuts count characters: the last score line is 5 long with its CR LF, " 900 " with its own
  // is 7, and "Ada" is 3, so substr(3) begins at the first CR LF.
  const std::pair<std::string, bool> cases[] = {
      {names + scores, true},
      {names + scores.substr(0, scores.size() - 2), false},  // no CR LF at the end
      {names + scores.substr(0, scores.size() - 5), false},  // 19 lines
      {names + scores + "x\r\n", false},                     // 21 lines
      {"A,B" + names.substr(3) + scores, false},             // a name read as two items
      {"\"A\"B" + names.substr(3) + scores, false},          // text after a quote
      {names + " 9OO \r\n" + scores.substr(7), false},       // a score that is no number
      {names + "900\r\n" + scores.substr(7), false},         // a score without its blanks
  };
  for (const auto& [text, good] : cases) {
    testing::TempDir dir;
    // Binary mode keeps each CR LF as written, and the unnamed stream closes at the end of the
    // statement, before the file is read.
    std::ofstream(dir.path() / "highscor.dat", std::ios::binary) << text;
    ScoreTable table;
    std::string error;
    EXPECT_EQ(ReadScoreTable(dir.path(), table, error), good) << text << error;
    if (good) {
      EXPECT_EQ(table.names[1], "Bo, Jo");
      EXPECT_EQ(table.names[3], "");
      EXPECT_EQ(table.scores[1], 1.5e7f);
      EXPECT_EQ(table.scores[4], -3);
    }
  }
}

}  // namespace
}  // namespace vordix::soak
