// The level routine: advances, the win on the final level and the entry of
// new enemy kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/scripted_keys.h"
#include "core/game.h"
#include "support/test_game.h"
#include "support/waves_support.h"
#include "waves/enemy_waves.h"
#include "waves/waves.h"

namespace vordix {
namespace {

using testing::Draws;
using testing::StateWhere;

// The spawn draw comes first in a call; these make it a given number.
std::uint32_t SpawnDrawOf(float d) {
  return StateWhere([d](Draws& draws) { return draws.Next(50) == d; });
}

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() {
    auto owned = std::make_unique<testing::BannerBackend>();
    backend = owned.get();
    auto scripted = std::make_unique<ScriptedKeys>(std::move(owned));
    keys = scripted.get();
    platform = std::make_unique<Platform>(std::move(scripted));
    platform->SetGraphicsMode();
    platform->directory = dir.path();
    game = std::make_unique<Game>(*platform);
    Game& g = *game;
    g.ShipX[1] = 100;
    g.ShipY[1] = 100;
    g.Level = 1;
    g.Fuel = 100;
    const float ranges[8] = {0, 0, 10, 12, 16, 20, 24, 30};
    for (int i = 1; i <= 7; ++i) g.FireRange[i] = ranges[i];
  }

  // Runs one call whose spawn draw is d.
  void CheckLevelWithDraw(float d) {
    platform->randomState = SpawnDrawOf(d);
    CheckLevel(*game);
  }

  int EnemiesPresent() const {
    int count = 0;
    for (int k = 2; k <= 7; ++k) count += game->ShipX[k] != 0;
    return count;
  }

  testing::TempDir dir;
  testing::BannerBackend* backend;
  ScriptedKeys* keys;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Game> game;
};

struct AdvanceCase {
  float level, kills;
  float levelAfter, killsAfter;
  std::vector<std::string> banners;
};

class Advance : public LevelTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(Advance, RaisesTheLevelOnceWithItsBannerAndClearsTheCount) {
  const AdvanceCase& c = GetParam();
  game->Level = c.level;
  game->LevelKills = c.kills;
  game->ShipX[7] = 150;  // keeps the final level from being won
  game->ShipY[7] = 40;
  CheckLevelWithDraw(1);  // no kind enters on 1
  EXPECT_EQ(game->Level, c.levelAfter);
  EXPECT_EQ(game->LevelKills, c.killsAfter);
  EXPECT_EQ(backend->banners, c.banners);
  EXPECT_EQ(game->GameOver, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Advance,
                         ::testing::Values(AdvanceCase{1, 3, 2, 0, {"Level 2"}}, AdvanceCase{2, 3, 3, 0, {"Level 3"}},
                                           AdvanceCase{4, 3, 5, 0, {"Level 5"}}, AdvanceCase{8, 3, 9, 0, {"Level 9"}},
                                           AdvanceCase{9, 3, 10, 0, {"Final"}},
                                           // More than three kills end the level too.
                                           AdvanceCase{3, 4, 4, 0, {"Level 4"}}, AdvanceCase{6, 5, 7, 0, {"Level 7"}},
                                           // Not yet, or nowhere further to go.
                                           AdvanceCase{5, 2, 5, 2, {}}, AdvanceCase{1, 0, 1, 0, {}},
                                           AdvanceCase{10, 3, 10, 3, {}}));

TEST_F(LevelTest, TheDrawOfTheCallThatAdvancesUsesTheNewLevelsKinds) {
  // On level 4 a draw of 25 would bring nothing; on level 5 it brings kind 5.
  game->Level = 4;
  game->LevelKills = 3;
  CheckLevelWithDraw(25);
  EXPECT_EQ(game->Level, 5);
  EXPECT_NE(game->ShipX[5], 0);
  EXPECT_EQ(EnemiesPresent(), 1);
}

TEST_F(LevelTest, ThreeKillsOnLevelFiveLetKindFiveInOnLevelSix) {
  game->Level = 5;
  game->LevelKills = 3;
  CheckLevelWithDraw(25);
  EXPECT_EQ(game->Level, 6);
  EXPECT_EQ(game->LevelKills, 0);
  EXPECT_NE(game->ShipX[5], 0);
}

TEST_F(LevelTest, ReachingTheFinalLevelIsNotYetAWin) {
  game->Level = 9;
  game->LevelKills = 3;
  CheckLevelWithDraw(1);
  EXPECT_EQ(game->Level, 10);
  EXPECT_EQ(game->GameOver, 0);
  EXPECT_EQ(backend->banners, std::vector<std::string>{"Final"});
}

// Ten names with nothing scored: any score takes the first place.
void WriteTable(const std::filesystem::path& dir) {
  std::ofstream file(dir / "highscor.dat", std::ios::binary);
  for (int i = 0; i < 10; ++i) file << "Nobody\r\n";
  for (int i = 0; i < 10; ++i) file << " 0 \r\n";
}

std::vector<std::string> TableLines(const std::filesystem::path& dir) {
  std::ifstream file(dir / "highscor.dat", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST_F(LevelTest, ClearingTheFinalLevelWinsAndEndsInTheHallOfFame) {
  for (const float kills : {3.0f, 5.0f}) {
    SCOPED_TRACE(kills);
    WriteTable(dir.path());
    backend->banners.clear();
    game->GameOver = 0;
    game->Level = 10;
    game->LevelKills = kills;
    game->Points = 1234;
    // The name for "Ekle", then the key that closes "Goster".
    keys->QueueText("Ace");
    keys->QueueKey("\r");
    keys->QueueKey("\r");
    CheckLevelWithDraw(30);  // kind 6 may not enter after the win
    EXPECT_EQ(game->GameOver, 1);
    EXPECT_EQ(backend->banners, std::vector<std::string>{"Congratilations!"});
    const auto lines = TableLines(dir.path());
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Ace\r");
    EXPECT_EQ(lines[10], " 1234 \r");
    EXPECT_EQ(keys->Remaining(), 0);  // the table waited for its key
    EXPECT_EQ(EnemiesPresent(), 0);
  }
}

struct NoWinCase {
  float kills;
  int presentKind;  // 0: none
};

class NoWin : public LevelTest, public ::testing::WithParamInterface<NoWinCase> {};

TEST_P(NoWin, TheFinalLevelGoesOn) {
  const NoWinCase& c = GetParam();
  game->Level = 10;
  game->LevelKills = c.kills;
  if (c.presentKind != 0) {
    game->ShipX[c.presentKind] = 150;
    game->ShipY[c.presentKind] = 40;
  }
  CheckLevelWithDraw(c.presentKind == 7 ? 30 : 35);  // the other final kind's number
  EXPECT_EQ(game->GameOver, 0);
  EXPECT_TRUE(backend->banners.empty());
  EXPECT_EQ(game->Level, 10);
  EXPECT_EQ(game->LevelKills, c.kills);
  // With three kills no new kind enters; below three the drawn kind does.
  EXPECT_EQ(EnemiesPresent(), (c.presentKind != 0) + (c.kills < 3));
}

INSTANTIATE_TEST_SUITE_P(FinalLevel, NoWin,
                         ::testing::Values(NoWinCase{3, 6}, NoWinCase{4, 7}, NoWinCase{2, 0}, NoWinCase{0, 6}));

TEST_F(LevelTest, AShipLeftOnTheFinalLevelMovesWhileTheCountWaits) {
  game->Level = 10;
  game->LevelKills = 3;
  game->ShipX[6] = 150;
  game->ShipY[6] = 40;
  game->ShipSpeed[6] = 3;
  CheckLevelWithDraw(1);
  EXPECT_EQ(game->ShipX[6], 147);  // towards the player at 100
}

// Which kinds each level lets in: the spawn number of every kind drawn on
// every level, with the screen empty and the count at 0.
TEST_F(LevelTest, EachLevelLetsInItsOwnKinds) {
  const std::array<std::vector<int>, 11> allowed{
      {{}, {2}, {2, 3}, {2, 3, 4}, {3, 4}, {3, 4, 5}, {3, 4, 5}, {4, 5, 6}, {5, 6}, {5, 6, 7}, {6, 7}}};
  std::array<std::uint32_t, 8> states{};
  for (int k = 2; k <= 7; ++k) states[k] = SpawnDrawOf(5.0f * k);
  for (int level = 1; level <= 10; ++level) {
    for (int k = 2; k <= 7; ++k) {
      Game& g = *game;
      g.ShipX.fill(0);
      g.ShipY.fill(0);
      g.ShipX[1] = 100;
      g.ShipY[1] = 100;
      g.Level = static_cast<float>(level);
      g.LevelKills = 0;
      platform->randomState = states[k];
      CheckLevel(g);
      const bool expected = std::find(allowed[level].begin(), allowed[level].end(), k) != allowed[level].end();
      EXPECT_EQ(g.ShipX[k] != 0, expected) << "kind " << k << " on level " << level;
      EXPECT_EQ(EnemiesPresent(), expected ? 1 : 0) << "kind " << k << " on level " << level;
    }
  }
}

TEST_F(LevelTest, NoDrawOtherThanTheSpawnNumbersBringsAShip) {
  game->Level = 9;
  for (float d = 1; d <= 50; ++d) {
    if (d == 25 || d == 30 || d == 35) continue;
    game->ShipX.fill(0);
    game->ShipX[1] = 100;
    CheckLevelWithDraw(d);
    EXPECT_EQ(EnemiesPresent(), 0) << d;
  }
}

// The draw is worked out in singles: a fraction a hair under 19/50 (or
// 29/50) times 50 rounds up to 19 (29), so the draw is 20 (30), not 19 (29).
TEST_F(LevelTest, TheSpawnDrawRoundsAsSinglesDo) {
  struct Case {
    std::uint32_t stateAfterDraw;
    float level;
    int kind;
  };
  for (const Case c : {Case{6375342, 3, 4}, Case{9730785, 7, 6}}) {
    game->ShipX.fill(0);
    game->ShipX[1] = 100;
    game->Level = c.level;
    platform->randomState = testing::StateBefore(c.stateAfterDraw);
    CheckLevel(*game);
    EXPECT_NE(game->ShipX[c.kind], 0) << c.kind;
    EXPECT_EQ(EnemiesPresent(), 1) << c.kind;
  }
}

TEST_F(LevelTest, AKindAlreadyPresentDoesNotEnterAgain) {
  game->ShipX[2] = 50;
  game->ShipY[2] = 30;
  game->ShipLife[2] = 7;
  game->ShipSpeed[2] = 1;
  CheckLevelWithDraw(10);
  EXPECT_EQ(game->ShipX[2], 51);  // one step towards the player, not a new x
  EXPECT_EQ(game->ShipLife[2], 7);
}

TEST_F(LevelTest, AnEscortEntersAndTakesItsFirstStepInTheSameCall) {
  // D = 10, then the x draw, then the first step's S = 1.
  platform->randomState =
      StateWhere([](Draws& draws) { return draws.Next(50) == 10 && draws.Next(250, 20) == 180 && draws.Next(3) == 1; });
  CheckLevel(*game);
  EXPECT_EQ(game->ShipX[2], 179);  // 180, then a step towards the player at 100
  EXPECT_EQ(game->ShipY[2], 21);
  EXPECT_EQ(game->ShipLife[2], 100);
  EXPECT_EQ(game->ShipAttack[2], 3);
  EXPECT_EQ(game->ShipSpeed[2], 1);
}

TEST_F(LevelTest, AnEnteringKindDropsItsOwnShotsWhereTheyAre) {
  Game& g = *game;
  for (int slot = 6; slot <= 15; ++slot) g.ShotOn[slot] = 1;
  g.ShipRising[4] = 1;
  platform->FillBox(150, 120, 154, 124, 77);  // a shot of kind 4 on its way down
  SpawnEnemy(g, 4);
  for (int slot = 6; slot <= 15; ++slot) EXPECT_EQ(g.ShotOn[slot], slot == 8 || slot == 9 ? 0 : 1) << slot;
  EXPECT_EQ(platform->Pixel(152, 122), 77);  // its picture stays
  EXPECT_EQ(g.ShipRising[4], 1);             // set right by its first patrol step
  EXPECT_EQ(g.ShipY[4], 20);
  EXPECT_EQ(g.ShipLife[4], 150);
  EXPECT_EQ(g.ShipAttack[4], 8);
  EXPECT_EQ(g.ShipSpeed[4], 2);
}

}  // namespace
}  // namespace vordix
