#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>

#include "core/numbers.h"
#include "core/screens.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::TestGame;

// The random draws a free star makes when it is the first to draw in a call.
struct StartDraws {
  float r, colourClass, x, speed;
};

StartDraws DrawsFrom(std::uint32_t state) {
  TestGame scratch;
  Platform& p = scratch.platform();
  p.randomState = state;
  StartDraws d{};
  d.r = WholePart(p.RandomFraction() * 50 + 1);
  d.colourClass = WholePart(p.RandomFraction() * 4 + 1);
  d.x = WholePart(p.RandomFraction() * 319 + 1);
  d.speed = WholePart(p.RandomFraction() * 2 + 1);
  return d;
}

// The first generator state whose draws pass the test.
std::uint32_t FindState(const std::function<bool(const StartDraws&)>& wanted) {
  for (std::uint32_t state = 0; state < (1u << 24); ++state) {
    if (wanted(DrawsFrom(state))) return state;
  }
  ADD_FAILURE() << "no generator state gives the draws";
  return 0;
}

// Keeps stars 2 to 100 on the screen, far off it, where they draw nothing,
// move nothing and take no random draws: star 1 is then alone.
void ParkOtherStars(Game& game) {
  for (int i = 2; i <= 100; ++i) {
    game.StarOn[i] = 1;
    game.StarX[i] = -5;
    game.StarY[i] = -1000;
    game.StarSpeed[i] = 0;
    game.StarColour[i] = 3;
  }
}

struct LifeCase {
  float colourClass;
  float colour;
  float speed;
  int calls;    // until it has left the bottom
  int lowestY;  // the last row it is drawn on
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << "class " << c.colourClass << " speed " << c.speed; }

class StarLifeTest : public ::testing::TestWithParam<LifeCase> {};

TEST_P(StarLifeTest, FromTheTopEdgeToTheBottom) {
  const LifeCase c = GetParam();
  const std::uint32_t state =
      FindState([&](const StartDraws& d) { return d.r == 5 && d.colourClass == c.colourClass && d.speed == c.speed; });
  const int x = static_cast<int>(DrawsFrom(state).x);

  TestGame test;
  Game& game = test.game();
  Platform& p = test.platform();
  ParkOtherStars(game);
  p.FillBox(0, 0, 319, 199, 9);  // stars erase whatever lies in their way
  p.randomState = state;

  Starfield(game);
  EXPECT_EQ(game.StarOn[1], 1);
  EXPECT_EQ(game.StarX[1], static_cast<float>(x));
  EXPECT_EQ(game.StarColour[1], c.colour);
  EXPECT_EQ(game.StarSpeed[1], c.speed);
  EXPECT_EQ(game.StarY[1], c.speed);
  EXPECT_EQ(p.Pixel(x, 0), 0);  // erased where it started
  EXPECT_EQ(p.Pixel(x, static_cast<int>(c.speed)), c.colour);
  const std::uint32_t stateInFlight = p.randomState;

  int calls = 1;
  while (game.StarOn[1] == 1 && calls < 1000) {
    const int y = static_cast<int>(game.StarY[1]);
    Starfield(game);
    ++calls;
    EXPECT_EQ(p.Pixel(x, y), 0);
    if (game.StarOn[1] == 1) { EXPECT_EQ(p.Pixel(x, static_cast<int>(game.StarY[1])), c.colour); }
  }
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(p.randomState, stateInFlight) << "a star on the screen draws no random numbers";

  // Every row it passed is black, the rows it skipped keep what was there.
  for (int y = 0; y < 200; ++y) {
    const bool visited = y % static_cast<int>(c.speed) == 0 && y <= c.lowestY;
    EXPECT_EQ(p.Pixel(x, y), visited ? 0 : 9) << y;
  }
  EXPECT_EQ(p.Pixel(x - 1, 100), 9);
  EXPECT_EQ(p.Pixel(x + 1, 100), 9);

  // Free again: the next call draws for it once more.
  Starfield(game);
  EXPECT_NE(p.randomState, stateInFlight);
}

INSTANTIATE_TEST_SUITE_P(Classes, StarLifeTest,
                         ::testing::Values(LifeCase{1, 7, 1, 200, 199}, LifeCase{2, 22, 2, 100, 198},
                                           LifeCase{3, 42, 1, 200, 199}, LifeCase{4, 255, 2, 100, 198}));

struct ColourCase {
  float before;
  float after;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.before << " to " << c.after; }

class FreeStarColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(FreeStarColourTest, FreeStarThatDoesNotStartHasItsClassTurnedIntoAColour) {
  const ColourCase c = GetParam();
  TestGame test;
  Game& game = test.game();
  ParkOtherStars(game);
  game.StarColour[1] = c.before;
  game.StarColour[2] = 2;  // a star on the screen is left alone
  test.platform().randomState = FindState([](const StartDraws& d) { return d.r != 5; });
  Starfield(game);
  EXPECT_EQ(game.StarOn[1], 0);
  EXPECT_EQ(game.StarColour[1], c.after);
  EXPECT_EQ(game.StarColour[2], 2);
}

INSTANTIATE_TEST_SUITE_P(Classes, FreeStarColourTest,
                         ::testing::Values(ColourCase{0, 0}, ColourCase{1, 7}, ColourCase{2, 22}, ColourCase{3, 42},
                                           ColourCase{4, 255}, ColourCase{5, 5}, ColourCase{7, 7}, ColourCase{22, 22},
                                           ColourCase{255, 255}));

TEST(StarfieldTest, FreeStarsDrawOnceEachAndMoveToo) {
  TestGame test;
  Game& game = test.game();
  Platform& p = test.platform();
  // Draws that start no star for any of the hundred free slots.
  std::uint32_t state = 0;
  for (;; ++state) {
    TestGame scratch;
    scratch.platform().randomState = state;
    bool starts = false;
    for (int i = 0; i < 100 && !starts; ++i) starts = WholePart(scratch.platform().RandomFraction() * 50 + 1) == 5;
    if (!starts) break;
  }
  p.randomState = state;
  game.StarSpeed[40] = 2;
  Starfield(game);
  TestGame reference;
  reference.platform().randomState = state;
  for (int i = 0; i < 100; ++i) reference.platform().RandomFraction();
  EXPECT_EQ(p.randomState, reference.platform().randomState);
  EXPECT_EQ(game.StarY[40], 2);  // moved though free
  EXPECT_EQ(game.StarOn[40], 0);
}

TEST(StarfieldTest, ManyCallsDrawOnlyStarsAndOnlyOnTheScreen) {
  TestGame test;
  Game& game = test.game();
  Platform& p = test.platform();
  int started = 0;
  for (int call = 0; call < 2000; ++call) {
    Starfield(game);
    for (int i = 1; i <= 100; ++i) {
      if (game.StarOn[i] != 1) continue;
      if (game.StarY[i] <= 2) ++started;
      ASSERT_GE(game.StarX[i], 1);
      ASSERT_LE(game.StarX[i], 319);
      ASSERT_LT(game.StarY[i], 200);
      ASSERT_TRUE(game.StarSpeed[i] == 1 || game.StarSpeed[i] == 2);
      const float colour = game.StarColour[i];
      ASSERT_TRUE(colour == 7 || colour == 22 || colour == 42 || colour == 255) << colour;
    }
    // Every lit pixel is where some star is now.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (p.Pixel(x, y) == 0) continue;
        bool star = false;
        for (int i = 1; i <= 100 && !star; ++i) {
          star =
              game.StarOn[i] == 1 && game.StarX[i] == static_cast<float>(x) && game.StarY[i] == static_cast<float>(y);
        }
        ASSERT_TRUE(star) << "stray pixel at " << x << "," << y << " after call " << call;
      }
    }
  }
  EXPECT_GT(started, 100);
}

}  // namespace
}  // namespace vordix
