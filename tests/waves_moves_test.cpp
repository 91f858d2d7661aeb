// How enemy ships move and when they are told to fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/test_game.h"
#include "support/waves_support.h"
#include "waves/enemy_waves.h"

namespace vordix {
namespace {

using testing::Draws;
using testing::StateWhere;

// States from which the next S draw (1 to 3) is the given one.
std::uint32_t StepDrawOf(float s) {
  return StateWhere([s](Draws& draws) { return draws.Next(3) == s; });
}

const float kRanges[8] = {0, 0, 10, 12, 16, 20, 24, 30};
const float kSpeeds[8] = {0, 0, 1, 1.5f, 2, 2.5f, 3, 2};

class MovesTest : public ::testing::Test {
 protected:
  MovesTest() : g(t.game()) {
    g.ShipX[1] = 100;
    g.ShipY[1] = 100;
    for (int k = 2; k <= 7; ++k) {
      g.FireRange[k] = kRanges[k];
      g.ShipSpeed[k] = kSpeeds[k];
    }
  }

  // One step of kind k with the given S draw.
  void Step(int k, float s) {
    t.platform().randomState = s == 3 ? step3 : s == 2 ? step2 : step1;
    MoveEnemy(g, k);
  }

  // Puts kind k at (x, y) with its own speed.
  void Place(int k, float x, float y = 40) {
    g.ShipX[k] = x;
    g.ShipY[k] = y;
  }

  // The shots in flight in kind k's own slots.
  int OwnShots(int k) const {
    const int first[8] = {0, 0, 6, 7, 8, 10, 12, 15};
    const int last[8] = {0, 0, 6, 7, 9, 11, 14, 15};
    int count = 0;
    for (int s = first[k]; s <= last[k]; ++s) count += g.ShotOn[s] == 1;
    return count;
  }

  static inline const std::uint32_t step1 = StepDrawOf(1);
  static inline const std::uint32_t step2 = StepDrawOf(2);
  static inline const std::uint32_t step3 = StepDrawOf(3);
  testing::TestGame t;
  Game& g;
};

// Every kind goes down from 20 to 5k + 50 and back, one pixel a step, and
// turns exactly at the two ends.
TEST_F(MovesTest, EachKindPatrolsBetweenTwentyAndItsOwnBottom) {
  for (int k = 2; k <= 7; ++k) {
    Place(k, 100, 20);  // level with the player: no sideways move
    g.ShipRising[k] = 0;
    const int bottom = 5 * k + 50;
    const int span = bottom - 20;
    std::vector<float> path;
    for (int i = 0; i < 2 * span + 3; ++i) {
      Step(k, i % 2 == 0 ? 1 : 2);
      path.push_back(g.ShipY[k]);
    }
    EXPECT_EQ(*std::max_element(path.begin(), path.end()), bottom) << k;
    EXPECT_EQ(*std::min_element(path.begin(), path.end()), 20) << k;
    EXPECT_EQ(path[span - 1], bottom) << k;  // down one pixel a step
    EXPECT_EQ(path[span], bottom - 1) << k;  // and straight back up
    EXPECT_EQ(path[2 * span - 1], 20) << k;
    EXPECT_EQ(path[2 * span], 21) << k;
    EXPECT_EQ(g.ShipX[k], 100) << k;
  }
}

// The README's figure for the patrol: the pixels a ship climbs or sinks per
// second at the default pace, measured over many level checks with the game's
// own random draws.
TEST_F(MovesTest, PatrolPaceIsTheOneTheReadmeGives) {
  std::ifstream in(std::filesystem::path(VORDIX_TEST_DATA_DIR) / ".." / ".." / "README.md");
  ASSERT_TRUE(in);
  std::string readme(std::istreambuf_iterator<char>(in), {});
  std::replace(readme.begin(), readme.end(), '\n', ' ');
  std::smatch pace, patrol;
  ASSERT_TRUE(std::regex_search(readme, pace, std::regex(R"(default (\d+) passes a second)")));
  ASSERT_TRUE(std::regex_search(readme, patrol, std::regex(R"(enemies patrol at about (\d+) pixels a second)")));

  constexpr int kChecks = 30000;
  Place(7, 100, 20);
  t.platform().randomState = 12345;
  int moved = 0;
  for (int i = 0; i < kChecks; ++i) {
    const float before = g.ShipY[7];
    MoveEnemy(g, 7);
    moved += g.ShipY[7] != before ? 1 : 0;
    g.ShotOn[7] = 1;  // no fire orders: only the moves are measured
  }
  const double checksPerSecond = std::stod(pace[1]) / 25;
  const double pixelsPerSecond = checksPerSecond * moved / kChecks;
  EXPECT_NEAR(pixelsPerSecond, std::stod(patrol[1]), 0.5);
}

TEST_F(MovesTest, ADrawOfThreeSkipsThePatrolButNotTheChase) {
  Place(3, 50, 30);
  Step(3, 3);
  EXPECT_EQ(g.ShipY[3], 30);
  EXPECT_EQ(g.ShipX[3], 51.5f);
}

// A fraction a hair under 2/3, times 3 plus 1, rounds to 3 in singles: no
// patrol step, where exact arithmetic would give 2.
TEST_F(MovesTest, TheStepDrawRoundsAsSinglesDo) {
  Place(4, 100, 30);
  t.platform().randomState = testing::StateBefore(11184810);
  MoveEnemy(g, 4);
  EXPECT_EQ(g.ShipY[4], 30);
}

TEST_F(MovesTest, ARisingFlagLeftByAnEarlierShipIsPutBackAtTheTop) {
  Place(4, 100, 20);
  g.ShipRising[4] = 1;
  Step(4, 1);
  EXPECT_EQ(g.ShipY[4], 20);
  EXPECT_EQ(g.ShipRising[4], 0);
  Step(4, 1);
  EXPECT_EQ(g.ShipY[4], 21);
}

struct ChaseCase {
  int kind;
  float x, player, xAfter;
};

class Chase : public MovesTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(Chase, MovesTowardsThePlayerWithoutPassingIt) {
  const ChaseCase& c = GetParam();
  Place(c.kind, c.x);
  g.ShipX[1] = c.player;
  Step(c.kind, 3);
  EXPECT_EQ(g.ShipX[c.kind], c.xAfter);
}

INSTANTIATE_TEST_SUITE_P(Sideways, Chase,
                         ::testing::Values(ChaseCase{3, 100, 113, 101.5f},  // half-pixel steps
                                           ChaseCase{3, 100, 101, 100},     // would pass the player: taken back
                                           ChaseCase{5, 200, 100, 197.5f},
                                           ChaseCase{5, 101, 100, 98.5f},  // from the right nothing holds it back
                                           ChaseCase{2, 100, 100, 100},    // level with the player
                                           ChaseCase{6, 279, 300, 282},    // still below 280: one more step
                                           ChaseCase{6, 282, 300, 282},    // past 280: no further right
                                           ChaseCase{7, 280, 300, 280},
                                           ChaseCase{2, 10, 5, 10},  // at 10: no further left
                                           ChaseCase{4, 11, 0, 9}, ChaseCase{6, 150, 10, 147}));

TEST_F(MovesTest, ADestroyerFallsShortOfThePlayerAndFires) {
  Place(3, 100);
  g.ShipX[1] = 113;
  Step(3, 3);
  EXPECT_EQ(g.ShipX[3], 101.5f);
  EXPECT_EQ(OwnShots(3), 1);
  EXPECT_EQ(g.ShotX[7], 101.5f);
  EXPECT_EQ(g.ShotY[7], 40);
}

struct WindowCase {
  int kind;
  float xAfterStep;  // where the ship stands when the window is tested
  bool fires;
};

class FiringWindow : public MovesTest, public ::testing::WithParamInterface<WindowCase> {};

// The window reaches the kind's range plus its speed on each side of the
// player, strictly.
TEST_P(FiringWindow, IsStrictOnBothSides) {
  const WindowCase& c = GetParam();
  g.ShipX[1] = 200;
  // Start one step away so that the chase brings the ship to xAfterStep.
  const float start = c.xAfterStep < 200 ? c.xAfterStep - kSpeeds[c.kind] : c.xAfterStep + kSpeeds[c.kind];
  Place(c.kind, start);
  Step(c.kind, 3);
  ASSERT_EQ(g.ShipX[c.kind], c.xAfterStep);
  EXPECT_EQ(OwnShots(c.kind), c.fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, FiringWindow,
                         ::testing::Values(WindowCase{3, 186.5f, false}, WindowCase{3, 187, true},
                                           WindowCase{3, 213.5f, false}, WindowCase{3, 213, true},
                                           WindowCase{5, 177.5f, false}, WindowCase{5, 178, true},
                                           WindowCase{5, 222.5f, false}, WindowCase{5, 222, true},
                                           WindowCase{2, 189, false}, WindowCase{2, 190, true},
                                           WindowCase{6, 173, false}, WindowCase{6, 174, true},
                                           WindowCase{7, 232, false}, WindowCase{7, 231, true}));

// The order looks at the slot numbered as the kind, whoever owns it.
struct SlotCase {
  int kind;
  int busySlot;
  bool fires;
};

class FireOrderSlot : public MovesTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(FireOrderSlot, IsTheSlotNumberedAsTheKind) {
  const SlotCase& c = GetParam();
  Place(c.kind, 100);
  if (c.busySlot != 0) g.ShotOn[c.busySlot] = 1;
  const int before = OwnShots(c.kind);
  Step(c.kind, 3);
  EXPECT_EQ(OwnShots(c.kind) - before, c.fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Slots, FireOrderSlot,
                         ::testing::Values(SlotCase{2, 0, true}, SlotCase{2, 2, false},  // a player shot in slot 2
                                           SlotCase{3, 3, false}, SlotCase{5, 5, false}, SlotCase{4, 8, true},
                                           SlotCase{6, 6, false},  // the escort's shot holds back the marauder
                                           SlotCase{6, 12, true},
                                           SlotCase{7, 7, false},  // the destroyer's shot holds back the cruiser
                                           SlotCase{7, 6, true}));

}  // namespace
}  // namespace vordix
