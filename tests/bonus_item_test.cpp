// The bonus items: creation, the fall, the catch and its effects.
#include <gtest/gtest.h>

#include <optional>

#include "game/main_loop.h"
#include "support/test_game.h"
#include "support/waves_support.h"
#include "waves/waves.h"

namespace vordix {
namespace {

using testing::Draws;
using testing::StateWhere;

// Gives each item image a flat colour of its own, 101 to 105, so that one pixel tells which kind
// was pasted. None of them is 0, the erased colour, or 9, the fill used in Effect.
constexpr std::uint8_t ColourOf(int kind) { return static_cast<std::uint8_t>(100 + kind); }

// The player stands at (300, 150), and a new item's x is at most 279, so an item is caught here
// just when a test moves the ship next to it.
class BonusTest : public ::testing::Test {
 protected:
  BonusTest() : g(t.game()) {
    for (int k = 1; k <= 5; ++k) g.BonusImage[k] = testing::SolidBlock(10, 10, ColourOf(k));
    g.ShipX[1] = 300;  // out of reach of any new item
    g.ShipY[1] = 150;
    g.ShipLife[1] = 100;
    g.ShipAttack[1] = 4;
    g.Fuel = 100;
    g.Level = 1;
  }

  // Sets the generator so that the call draws d and e, then (only when an
  // item is made) x.
  void SetDraws(float d, std::optional<float> e = {}, std::optional<float> x = {}) {
    // The predicate takes the three draws in the order of the call, even when e or x is left open,
    // and an open value matches whatever is drawn. A change to the order or the ranges of the
    // draws in BonusItem has to be made here too.
    t.platform().randomState = StateWhere([&](Draws& draws) {
      const float drawnD = draws.Next(1500);
      const float drawnE = draws.Next(3);
      const float drawnX = draws.Next(250, 30);
      return drawnD == d && (!e || drawnE == *e) && (!x || drawnX == *x);
    });
  }

  // An item of a kind falling at (x, y) before the call.
  void Falling(float kind, float x, float y) {
    // Leaves the generator alone, so a test that must not get a new item also calls SetDraws with
    // a d that makes none, such as 700.
    g.BonusKind = kind;
    g.BonusX = x;
    g.BonusY = y;
  }

  std::uint8_t PixelAt(int x, int y) { return t.platform().Pixel(x, y); }

  testing::TestGame t;
  Game& g;
};

struct CreationCase {
  float fuel, d;
  // Empty where the second draw does not matter to the expected kind.
  std::optional<float> e;
  float kind;  // 0: none
};

class Creation : public BonusTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(Creation, TheFirstRuleThatHoldsDecides) {
  const CreationCase& c = GetParam();
  g.Fuel = c.fuel;
  SetDraws(c.d, c.e);
  // Taken after SetDraws, so the number of draws can be counted from the state the call really
  // started with.
  const std::uint32_t start = t.platform().randomState;
  BonusItem(g);
  EXPECT_EQ(g.BonusKind, c.kind);
  // Two draws every call, a third for the x of a new item.
  EXPECT_EQ(t.platform().randomState, testing::StateAfter(start, c.kind != 0 ? 3 : 2));
  if (c.kind != 0) {
    EXPECT_EQ(g.BonusY, 21);
    EXPECT_GE(g.BonusX, 30);
    EXPECT_LE(g.BonusX, 279);
    // The image is pasted from 5 pixels left of BonusX, so this is its top left corner.
    EXPECT_EQ(PixelAt(static_cast<int>(g.BonusX) - 5, 21), ColourOf(static_cast<int>(c.kind)));
  }
}

// Fuel 24 against 25 with d = 700 shows that the low fuel rule starts strictly below 25. With fuel
// 24, d = 200 gives kind 3 where it otherwise gives 5, and the pair 100 and 2 gives 3 where it
// otherwise gives 4, so both of those rules come after the fuel rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, Creation,
    ::testing::Values(CreationCase{100, 10, {}, 1}, CreationCase{100, 25, {}, 2}, CreationCase{100, 100, 3, 2},
                      CreationCase{100, 150, 2, 2}, CreationCase{100, 250, 1, 2}, CreationCase{100, 50, 2, 3},
                      CreationCase{100, 100, 2, 4}, CreationCase{100, 200, {}, 5},
                      // The draw pairs that make nothing.
                      CreationCase{100, 100, 1, 0}, CreationCase{100, 150, 3, 0}, CreationCase{100, 250, 2, 0},
                      CreationCase{100, 50, 1, 0}, CreationCase{100, 700, {}, 0}, CreationCase{25, 700, {}, 0},
                      // Low fuel: a fuel item, unless one of the first six rules came first.
                      CreationCase{24, 700, {}, 3}, CreationCase{24, 10, {}, 1}, CreationCase{24, 250, 1, 2},
                      CreationCase{24, 200, {}, 3}, CreationCase{24, 100, 2, 3}, CreationCase{0, 1, {}, 3}));

TEST_F(BonusTest, ANewItemsXComesFromTheThirdDraw) {
  for (float x : {30.0f, 279.0f}) {
    // The item of the first round is still falling and would keep the second from being made.
    g.BonusKind = 0;
    SetDraws(10, {}, x);
    BonusItem(g);
    EXPECT_EQ(g.BonusX, x);
    EXPECT_EQ(PixelAt(static_cast<int>(x) - 5, 21), ColourOf(1));
    // The opposite corner of the 10 x 10 image: columns x - 5 to x + 4, rows 21 to 30.
    EXPECT_EQ(PixelAt(static_cast<int>(x) + 4, 30), ColourOf(1));
  }
}

TEST_F(BonusTest, AFallingItemStopsNewOnesButTheDrawsGoOn) {
  Falling(2, 100, 50);
  // With nothing falling, a first draw of 10 makes kind 1, so a kind that stays 2 shows that the
  // draw was ignored.
  SetDraws(10);
  const std::uint32_t start = t.platform().randomState;
  BonusItem(g);
  EXPECT_EQ(g.BonusKind, 2);
  EXPECT_EQ(g.BonusX, 100);
  EXPECT_EQ(g.BonusY, 51);
  EXPECT_EQ(t.platform().randomState, testing::StateAfter(start, 2));
  EXPECT_EQ(PixelAt(95, 51), ColourOf(2));
}

// The player's offset from the item; either axis at 15 or more is enough to miss.
struct CatchCase {
  float dx, dy;
  bool caught;
};

class CatchWindow : public BonusTest, public ::testing::WithParamInterface<CatchCase> {};

// Measured from the item after its fall to (100, 100).
TEST_P(CatchWindow, IsStrictlyWithinFifteenPixels) {
  const CatchCase& c = GetParam();
  // One pixel higher than the point measured from, because the item falls before the catch is
  // tested.
  Falling(1, 100, 99);
  g.ShipX[1] = 100 + c.dx;
  g.ShipY[1] = 100 + c.dy;
  SetDraws(700);
  BonusItem(g);
  EXPECT_EQ(g.BonusKind, c.caught ? 0 : 1);
  EXPECT_EQ(g.ShipLife[1], c.caught ? 110 : 100);
}

INSTANTIATE_TEST_SUITE_P(Distances, CatchWindow,
                         ::testing::Values(CatchCase{14, 14, true}, CatchCase{-14, -14, true}, CatchCase{0, 0, true},
                                           CatchCase{14.5f, -14.5f, true}, CatchCase{15, 0, false},
                                           CatchCase{-15, 0, false}, CatchCase{0, 15, false}, CatchCase{0, -15, false},
                                           CatchCase{15, 15, false}));

struct EffectCase {
  float kind;
  float points;
};

class Effect : public BonusTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(Effect, IsGivenWithItsPointsSoundAndErasingBox) {
  const EffectCase& c = GetParam();
  // Every value starts away from its result, so the checks below show both the effect of the
  // caught kind and that the other kinds leave the field as it was.
  g.ShipLife[1] = 57;
  g.ShipAttack[1] = 4;
  g.Fuel = 80;
  g.LevelKills = 5;
  g.Shield = 2;
  g.Points = 1000;
  g.ShipX[1] = 100;
  g.ShipY[1] = 100;
  // The fill reaches five pixels beyond the erased box on each side, so a box one pixel too large
  // shows at 89 or 111.
  t.platform().FillBox(85, 85, 115, 115, 9);  // something under and around the item
  Falling(c.kind, 100, 99);
  SetDraws(700);
  BonusItem(g);

  EXPECT_EQ(g.ShipLife[1], c.kind == 1 ? 67 : 57);
  EXPECT_EQ(g.ShipAttack[1], c.kind == 2 ? 5 : 4);
  EXPECT_EQ(g.Fuel, c.kind == 3 ? 100 : 80);
  EXPECT_EQ(g.LevelKills, c.kind == 4 ? 3 : 5);
  EXPECT_EQ(g.Shield, c.kind == 5 ? 6 : 2);
  // The shield takes over the player's life at the moment of the catch, here 57.
  EXPECT_EQ(g.ShieldLife, c.kind == 5 ? 57 : 0);
  EXPECT_EQ(g.ShieldOn, c.kind == 5 ? 1 : 0);
  EXPECT_EQ(g.Points, 1000 + c.points);
  EXPECT_EQ(g.BonusKind, 0);
  EXPECT_EQ(t.Music(), std::vector<std::string>{"L24O3C"});
  // The 21 x 21 box around (100, 100) is black, what lies outside it is not.
  for (int y = 90; y <= 110; ++y) {
    for (int x = 90; x <= 110; ++x) ASSERT_EQ(PixelAt(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(PixelAt(89, 100), 9);
  EXPECT_EQ(PixelAt(111, 100), 9);
  EXPECT_EQ(PixelAt(100, 89), 9);
  EXPECT_EQ(PixelAt(100, 111), 9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Effect,
                         ::testing::Values(EffectCase{1, 50}, EffectCase{2, 50}, EffectCase{3, 10}, EffectCase{4, 100},
                                           EffectCase{5, 25}));

TEST_F(BonusTest, AnItemThatReachesTheBottomIsErasedAndLost) {
  Falling(5, 200, 179);
  SetDraws(700);
  BonusItem(g);
  EXPECT_EQ(g.BonusKind, 0);
  // The position is left at 180; the kind of 0 alone marks the item as gone.
  EXPECT_EQ(g.BonusY, 180);
  EXPECT_EQ(PixelAt(195, 180), 0);  // pasted, then erased
  EXPECT_EQ(g.Shield, 0);
  EXPECT_TRUE(t.Music().empty());
  // The next call may make a new one.
  SetDraws(200);
  BonusItem(g);
  EXPECT_EQ(g.BonusKind, 5);
  EXPECT_EQ(g.BonusY, 21);
}

// At y 180 the item is 10 pixels from the ship and also at the bottom, so the catch and the loss
// both apply in one call. The effect, the points and the sound must still come once.
TEST_F(BonusTest, AnItemCaughtAtTheBottomCountsOnce) {
  Falling(2, 200, 179);
  g.ShipX[1] = 200;
  g.ShipY[1] = 170;
  SetDraws(700);
  BonusItem(g);
  EXPECT_EQ(g.ShipAttack[1], 5);
  EXPECT_EQ(g.Points, 50);
  EXPECT_EQ(g.BonusKind, 0);
  EXPECT_EQ(t.Music().size(), 1u);
}

// The call that makes the item leaves it at 21, and each later call adds 1, so 180 is reached
// after 159 more, 160 in all.
TEST_F(BonusTest, AnItemTakesOneHundredAndSixtyCallsToFall) {
  SetDraws(200);
  BonusItem(g);
  ASSERT_EQ(g.BonusKind, 5);
  // Searched for once and put back before every call, since each call moves the generator on and a
  // later draw could make a new item as soon as this one is lost.
  const std::uint32_t nothingNew = StateWhere([](Draws& draws) { return draws.Next(1500) == 700; });
  int calls = 1;
  // The limit ends the loop if the item never goes away.
  while (g.BonusKind != 0 && calls < 1000) {
    t.platform().randomState = nothingNew;
    BonusItem(g);
    ++calls;
  }
  EXPECT_EQ(calls, 160);
  EXPECT_EQ(g.BonusY, 180);
}

// ResetGame leaves the three bonus fields as they are; the item is one pixel lower after the next
// call, not back at the top.
TEST_F(BonusTest, AnItemStillFallingWhenAGameEndsFallsOnInTheNext) {
  Falling(3, 100, 60);
  ResetGame(g);
  SetDraws(700);
  BonusItem(g);
  EXPECT_EQ(g.BonusKind, 3);
  EXPECT_EQ(g.BonusX, 100);
  EXPECT_EQ(g.BonusY, 61);
}

}  // namespace
}  // namespace vordix
