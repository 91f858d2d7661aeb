// The player's shots: the shared hit window and drawing, then the climb, the
// image, the hits and the leaving at the top.
#include "combat/combat_steps.h"
#include "combat/shot_slots.h"
#include "combat_fixture.h"

namespace vordix::testing {
namespace {

using PlayerShots = CombatTest;

TEST_F(PlayerShots, TheHitWindowIsStrictlyLessThanFivePixelsOnBothAxes) {
  struct Case {
    float shipX, shipY;
    bool hit;
  };
  // Both axes must pass: (104.5, 105) misses on y although x is within reach. 4.99 hits and
  // exactly 5 does not.
  const Case cases[] = {
      {100, 100, true},  {104.5f, 95.5f, true}, {95.5f, 104.5f, true}, {104.99f, 100, true},
      {105, 100, false}, {95, 100, false},      {100, 95, false},      {100, 105, false},
      {105, 105, false}, {104.5f, 105, false},  {120, 100, false},     {100, 80, false},
  };
  // Placed once for all rows, as the hit test leaves the shot unchanged; the ship is moved around
  // it instead.
  Shot(1, 100, 100);
  for (const Case& c : cases) {
    g.ShipX[3] = c.shipX;
    g.ShipY[3] = c.shipY;
    EXPECT_EQ(ShotHitsShip(g, 1, 3), c.hit) << c.shipX << "," << c.shipY;
  }
}

TEST_F(PlayerShots, ShotsAreDrawnTenPixelsRightWithHalvesRoundedToEven) {
  struct Case {
    float x, y;
    int drawnX, drawnY;
  };
  // The 10 is added before rounding: 100.5 becomes 110.5 and is drawn at 110, while 101.5 becomes
  // 111.5 and is drawn at 112. A y of 50.5 goes to 50.
  const Case cases[] = {{100, 50, 110, 50}, {100.5f, 50, 110, 50}, {101.5f, 50.5f, 112, 50}, {0, 0, 10, 0}};
  for (const Case& c : cases) {
    p.screen.fill(kBackground);
    Shot(6, c.x, c.y);
    DrawShot(g, 6, g.ShotImage[2]);
    EXPECT_EQ(ShotImageAt(c.drawnX, c.drawnY), 2) << c.x << "," << c.y;
    EXPECT_EQ(ChangedPixels(), 25) << c.x << "," << c.y;
  }
}

// The first box reaches 5 pixels to each side of (x + 10, y), the second 3. For y = 2 the rows -3
// to -1 are cut off, which leaves 8 rows of 11 pixels.
TEST_F(PlayerShots, TheClearingBoxesStayOnTheScreen) {
  Shot(1, 100, 2);
  ClearShotBox(g, 1);  // (105, -3)-(115, 7)
  EXPECT_TRUE(BoxIs(105, 0, 115, 7, 0));
  EXPECT_EQ(ChangedPixels(), 11 * 8);

  p.screen.fill(kBackground);
  Shot(6, 100, 180);
  ClearShotEnd(g, 6);  // (107, 177)-(113, 183)
  EXPECT_TRUE(BoxIs(107, 177, 113, 183, 0));
  EXPECT_EQ(ChangedPixels(), 7 * 7);
}

TEST_F(PlayerShots, ClimbOnePixelAndShowThePlayersAttack) {
  struct Case {
    float attack;
    int image;  // 0: not drawn
  };
  // The image follows the attack: above 0 up to 5 the first, above 5 and below 15 the second, from
  // 15 on the third. At 0 or below nothing is pasted, yet the shot climbs all the same.
  const Case cases[] = {{4, 1}, {5, 1}, {0.5f, 1}, {5.5f, 2}, {14.5f, 2}, {15, 3}, {99, 3}, {0, 0}, {-2, 0}};
  for (const Case& c : cases) {
    p.screen.fill(kBackground);
    g.ShipAttack[1] = c.attack;
    Shot(2, 100, 80);
    UpdatePlayerShots(g);
    EXPECT_EQ(g.ShotY[2], 79) << c.attack;
    EXPECT_EQ(g.ShotX[2], 100) << c.attack;
    EXPECT_EQ(g.ShotOn[2], 1) << c.attack;
    EXPECT_EQ(ShotImageAt(110, 79), c.image) << c.attack;
    EXPECT_EQ(ChangedPixels(), c.image ? 25 : 0) << c.attack;
  }
  EXPECT_TRUE(Music().empty());
}

// The first paste covers rows 79 to 83 and the second 78 to 82. The update does not erase the old
// image, so row 83 keeps its colours.
TEST_F(PlayerShots, EachUpdatePastesOnePixelHigherOverTheLast) {
  g.ShipAttack[1] = 4;
  Shot(1, 100, 80);
  UpdatePlayerShots(g);
  UpdatePlayerShots(g);
  EXPECT_EQ(ShotImageAt(110, 78), 1);
  EXPECT_EQ(p.Pixel(110, 83), ShotImageBase(1) + 20);  // the last row of the first paste is left
}

TEST_F(PlayerShots, LeaveBelowFiveWithTheirBoxCleared) {
  struct Case {
    float y;
    float after;
    bool stays;
    int firstRow, lastRow;  // of the cleared box on the screen
  };
  // The limit is tested after the climb, so 6 goes to 5 and stays while 5 goes to 4 and is freed.
  // A shot at 0 no longer climbs but is still freed. From -0.5 the box ends at 4.5, which rounds
  // to row 4. The rows of the first case are not used.
  const Case cases[] = {
      {6, 5, true, 0, 0}, {5, 4, false, 0, 9}, {3, 2, false, 0, 7}, {0.5f, -0.5f, false, 0, 4}, {0, 0, false, 0, 5},
  };
  for (const Case& c : cases) {
    p.screen.fill(kBackground);
    g.ShipAttack[1] = 4;
    Shot(3, 100, c.y);
    UpdatePlayerShots(g);
    EXPECT_EQ(g.ShotY[3], c.after) << c.y;
    EXPECT_EQ(g.ShotOn[3], c.stays ? 1 : 0) << c.y;
    if (c.stays) {
      EXPECT_EQ(ShotImageAt(110, 5), 1);
    } else {
      EXPECT_TRUE(BoxIs(105, c.firstRow, 115, c.lastRow, 0)) << c.y;
      EXPECT_EQ(ChangedPixels(), 11 * (c.lastRow - c.firstRow + 1)) << c.y;
    }
  }
}

// The image at columns 110 to 114 lies wholly inside the box, so the 88 cleared pixels are the
// only change on the screen.
TEST_F(PlayerShots, AShotFreedAtTheTopIsDrawnOnceAndClearedInTheSameUpdate) {
  g.ShipAttack[1] = 4;
  Shot(1, 100, 3);  // fired while the player's y was 3
  UpdatePlayerShots(g);
  EXPECT_EQ(g.ShotY[1], 2);
  EXPECT_EQ(g.ShotOn[1], 0);
  EXPECT_TRUE(BoxIs(105, 0, 115, 7, 0));  // (105, -3)-(115, 7), over the image at y 2..6
  EXPECT_EQ(ChangedPixels(), 11 * 8);
}

// A hit moves the shot to y 0, where the same update also frees it as one that has left at the
// top. That is why two boxes are cleared, one around y 64 and one at the edge.
TEST_F(PlayerShots, AHitTakesTheAttackScoresAndFreesTheSlot) {
  g.ShipAttack[1] = 4.5f;
  Ship(4, 103, 60, 100);
  Shot(2, 100, 66);
  UpdatePlayerShots(g);  // climbs to 65: 5 below the ship's 60 misses
  EXPECT_EQ(g.ShotOn[2], 1);
  EXPECT_EQ(g.ShipLife[4], 100);

  UpdatePlayerShots(g);  // 64: a hit
  EXPECT_EQ(g.ShipLife[4], 95.5f);
  EXPECT_EQ(g.Points, 3);
  EXPECT_EQ(g.ShotY[2], 0);
  EXPECT_EQ(g.ShotOn[2], 0);
  // Rows 59 to 69 cover this paste at 64 to 68 and the one before it at 65 to 69.
  EXPECT_TRUE(BoxIs(105, 59, 115, 69, 0));       // cleared where it hit
  EXPECT_TRUE(BoxIs(105, 0, 115, 5, 0));         // and at the top
  EXPECT_EQ(ChangedPixels(), 11 * 11 + 11 * 6);  // nothing of either paste is left
  EXPECT_EQ(Music(), std::vector<std::string>{kHitSound});
}

// With an attack of 0 the life stays at 7, so the points and the freed slot are what show the hit:
// 10 becomes 11 for kind 2 and 16 for kind 7.
TEST_F(PlayerShots, PointsPerHitAreTheKindLessOne) {
  for (int kind = 2; kind <= 7; ++kind) {
    TestGame fresh;
    Game& f = fresh.game();
    f.ShipAttack[1] = 0;  // invisible shots hit as well
    f.Points = 10;
    f.ShipX[kind] = 50;
    f.ShipY[kind] = 30;
    f.ShipLife[kind] = 7;
    f.ShotX[5] = 50;
    f.ShotY[5] = 31;
    f.ShotOn[5] = 1;
    UpdatePlayerShots(f);
    EXPECT_EQ(f.Points, 10.0f + kind - 1) << kind;
    EXPECT_EQ(f.ShipLife[kind], 7) << kind;
    EXPECT_EQ(f.ShotOn[5], 0) << kind;
  }
}

// The life goes 6, 2, -2: it is not held at zero, and the ship is still there for later shots.
// Each hit on kind 3 brings 2 points.
TEST_F(PlayerShots, TwoShotsOnOneKindBothCount) {
  g.ShipAttack[1] = 4;
  Ship(3, 100, 50, 6);
  Shot(1, 98, 54);
  Shot(4, 102, 47);
  UpdatePlayerShots(g);
  EXPECT_EQ(g.ShipLife[3], -2);
  EXPECT_EQ(g.Points, 4);
  EXPECT_EQ(g.ShotOn[1], 0);
  EXPECT_EQ(g.ShotOn[4], 0);
  EXPECT_EQ(Music(), (std::vector<std::string>{kHitSound, kHitSound}));
}

// The shot hits kind 2 at y 50 and is put at y 0, which is 3 pixels from kind 5. The kinds after
// the one hit are tested against the new position, so one shot scores twice. Ending the walk at
// the first hit, or changing its order, would change the score.
TEST_F(PlayerShots, TheWalkGoesOnAfterAHitWithTheShotAtTheTop) {
  g.ShipAttack[1] = 4;
  Ship(2, 100, 50);
  Ship(5, 102, 3);  // only near the top edge, where the shot goes after its hit
  Shot(1, 100, 51);
  UpdatePlayerShots(g);
  EXPECT_EQ(g.ShipLife[2], 96);
  EXPECT_EQ(g.ShipLife[5], 96);
  EXPECT_EQ(g.Points, 1 + 4);
  EXPECT_EQ(Music(), (std::vector<std::string>{kHitSound, kHitSound}));
}

// Shot 3 climbs to (2, 80), within the window of kind 6 at (0, 80), and flies on because that x of
// 0 means absent. Neither a y of 0 nor a life below zero protects a ship, so the points are 1 for
// kind 2 and 2 for kind 3.
TEST_F(PlayerShots, OnlyAnXOfZeroKeepsAKindFromBeingHit) {
  g.ShipAttack[1] = 4;
  Ship(2, 100, 0, 50);   // y 0
  Ship(3, 200, 40, -1);  // no life left
  Ship(6, 0, 80);        // absent
  Shot(1, 100, 3);
  Shot(2, 200, 41);
  Shot(3, 2, 81);
  UpdatePlayerShots(g);
  EXPECT_EQ(g.ShipLife[2], 46);
  EXPECT_EQ(g.ShipLife[3], -5);
  EXPECT_EQ(g.ShipLife[6], 100);
  EXPECT_EQ(g.ShotOn[3], 1);
  EXPECT_EQ(g.Points, 3);
}

TEST_F(PlayerShots, AFreedSlotCanBeTakenAgainAtOnce) {
  g.ShipAttack[1] = 4;
  Ship(1, 60, 120);
  Ship(3, 100, 50);
  // Fills all five slots, so the only one FirePlayerShot can find is the one freed by the hit.
  for (int s = 1; s <= 5; ++s) Shot(s, 300 - 50 * s, 100);
  // Moves slot 3 under the ship at (100, 50). Slot 4 has the same x but is at y 100, too far down
  // to hit.
  Shot(3, 100, 52);
  UpdatePlayerShots(g);
  EXPECT_EQ(g.ShotOn[3], 0);
  FirePlayerShot(g);
  EXPECT_EQ(g.ShotOn[3], 1);
  EXPECT_EQ(g.ShotX[3], 60);
  EXPECT_EQ(g.ShotY[3], 120);
}

}  // namespace
}  // namespace vordix::testing
