// The enemies' shots: the fall, the cruiser's steering, hits on the player
// and the leaving near the bottom.
#include <algorithm>

#include "combat/combat_steps.h"
#include "combat_fixture.h"

namespace vordix::testing {
namespace {

class EnemyShots : public CombatTest {
 protected:
  EnemyShots() {
    Ship(1, 100, 20);  // level with every shot below, and far above them
    for (int kind = 2; kind <= 7; ++kind) g.ShipAttack[kind] = static_cast<float>(kind * 10);
  }
};

TEST_F(EnemyShots, EachSlotFallsWithItsOwnImageAndSpeed) {
  struct Case {
    int slot;
    int image;
    int steps;
  };
  const Case cases[] = {{6, 1, 1},  {7, 2, 1},  {8, 2, 1},  {9, 2, 1},  {10, 3, 1},
                        {11, 3, 1}, {12, 4, 2}, {13, 4, 2}, {14, 4, 2}, {15, 4, 2}};
  for (const Case& c : cases) {
    p.screen.fill(kBackground);
    Shot(c.slot, 100, 100);
    UpdateEnemyShots(g);
    EXPECT_EQ(g.ShotY[c.slot], 100 + c.steps) << c.slot;
    EXPECT_EQ(g.ShotX[c.slot], 100) << c.slot;
    EXPECT_EQ(g.ShotOn[c.slot], 1) << c.slot;
    EXPECT_EQ(ShotImageAt(110, 100 + c.steps), c.image) << c.slot;
    // A two-step shot leaves the top row of its first paste above the second.
    EXPECT_EQ(ChangedPixels(), 25 + 5 * (c.steps - 1)) << c.slot;
    if (c.steps == 2) { EXPECT_EQ(p.Pixel(112, 101), ShotImageBase(4) + 2) << c.slot; }
    g.ShotOn[c.slot] = 0;
  }
  EXPECT_TRUE(Music().empty());
}

TEST_F(EnemyShots, TheyLeaveAboveOneHundredSeventyFive) {
  struct Case {
    int slot;
    float y, after;
    bool stays;
    int drawnY;           // top of the last paste; -1 for none
    int boxTop, boxLeft;  // of the 7x7 box cleared on leaving
  };
  const Case cases[] = {
      {6, 174, 175, true, 175, 0, 0},       {6, 175, 176, false, 176, 173, 107},
      {12, 173, 175, true, 175, 0, 0},      {12, 174, 176, false, 176, 173, 107},
      {12, 175, 177, false, 177, 174, 107}, {12, 179.5f, 181.5f, false, 182, 178, 107},
      {6, 179, 180, false, 180, 177, 107},  {6, 180, 180, false, -1, 177, 107},
      {14, 200, 200, false, -1, 197, 107},
  };
  for (const Case& c : cases) {
    p.screen.fill(kBackground);
    Shot(c.slot, 100, c.y);
    UpdateEnemyShots(g);
    EXPECT_EQ(g.ShotY[c.slot], c.after) << c.slot << " at " << c.y;
    EXPECT_EQ(g.ShotOn[c.slot], c.stays ? 1 : 0) << c.slot << " at " << c.y;
    if (c.stays) {
      EXPECT_NE(ShotImageAt(110, c.drawnY), 0) << c.slot << " at " << c.y;
      continue;
    }
    const int boxBottom = std::min(c.boxTop + 6, 199);
    EXPECT_TRUE(BoxIs(c.boxLeft, c.boxTop, c.boxLeft + 6, boxBottom, 0)) << c.slot << " at " << c.y;
    if (c.drawnY >= 0) {
      // The box leaves the last column and the last row of the shot's image.
      const int image = c.slot == 6 ? 1 : 4;
      EXPECT_EQ(p.Pixel(114, c.drawnY), ShotImageBase(image) + 4) << c.slot << " at " << c.y;
      EXPECT_EQ(p.Pixel(110, c.drawnY + 4), ShotImageBase(image) + 20) << c.slot << " at " << c.y;
    } else {
      EXPECT_EQ(ChangedPixels(), 7 * (boxBottom - c.boxTop + 1)) << c.slot << " at " << c.y;
    }
    g.ShotOn[c.slot] = 0;
  }
}

TEST_F(EnemyShots, AShotFiredFromOneHundredIsFreedAtOneHundredSeventySix) {
  Shot(6, 100, 100);
  int updates = 0;
  while (g.ShotOn[6] == 1) {
    UpdateEnemyShots(g);
    ++updates;
  }
  EXPECT_EQ(updates, 76);
  EXPECT_EQ(g.ShotY[6], 176);
}

TEST_F(EnemyShots, TheCruisersShotClosesInOnThePlayer) {
  struct Case {
    float x, playerX, after;
  };
  const Case cases[] = {
      {200, 150, 199},         {100, 150, 101}, {150, 150, 150},  {150.5f, 150, 150.5f}, {149.5f, 150, 150.5f},
      {150.75f, 150, 150.75f}, {11, 0, 10},     {10.5f, 0, 9.5f}, {10, 0, 10},           {9, 0, 9},
      {279.5f, 280, 280.5f},
  };
  for (const Case& c : cases) {
    g.ShipX[1] = c.playerX;
    Shot(15, c.x, 100);
    UpdateEnemyShots(g);
    EXPECT_EQ(g.ShotX[15], c.after) << c.x << " towards " << c.playerX;
    EXPECT_EQ(g.ShotY[15], 102) << c.x << " towards " << c.playerX;
    g.ShotOn[15] = 0;
  }
  // Never right from 310 on; the shot is put where it no longer falls.
  g.ShipX[1] = 400;
  Shot(15, 310, 180);
  UpdateEnemyShots(g);
  EXPECT_EQ(g.ShotX[15], 310);
}

TEST_F(EnemyShots, LessThanAPixelRightOfThePlayerItGoesLeftAndBackDrawnAtBoth) {
  g.ShipX[1] = 151;
  Shot(15, 151.5f, 100);
  UpdateEnemyShots(g);
  EXPECT_EQ(g.ShotX[15], 151.5f);
  // Falls at 161.5 (drawn at 162), left to 160.5 (160), back to 161.5 (162).
  EXPECT_EQ(ShotImageAt(162, 102), 4);
  EXPECT_EQ(p.Pixel(160, 102), ShotImageBase(4));
  EXPECT_EQ(p.Pixel(161, 106), ShotImageBase(4) + 21);
  EXPECT_EQ(p.Pixel(159, 102), kBackground);
}

TEST_F(EnemyShots, AHitTakesTheOwnersAttackAsItStandsNow) {
  Ship(1, 100, 100, 50);
  Ship(5, 0, 0, 1, 7.5f);  // the troop ship that fired is gone; its attack still counts
  Shot(10, 102, 96);
  UpdateEnemyShots(g);
  EXPECT_EQ(g.ShipLife[1], 42.5f);
  EXPECT_EQ(g.ShotY[10], 180);
  EXPECT_EQ(g.ShotOn[10], 0);
  EXPECT_TRUE(BoxIs(107, 92, 117, 102, 0));   // where it hit
  EXPECT_TRUE(BoxIs(109, 177, 115, 183, 0));  // where it leaves
  EXPECT_EQ(ChangedPixels(), 11 * 11 + 7 * 7);
  EXPECT_EQ(Music(), std::vector<std::string>{kHitSound});
}

TEST_F(EnemyShots, TheHitWindowIsStrict) {
  struct Case {
    float x, y;  // before the fall of one pixel
    bool hit;
  };
  const Case cases[] = {{104.5f, 94.5f, true}, {105, 99, false}, {95, 99, false}, {100, 94, false}, {100, 104, false}};
  for (const Case& c : cases) {
    Ship(1, 100, 100, 50);
    Shot(6, c.x, c.y);
    UpdateEnemyShots(g);
    EXPECT_EQ(g.ShipLife[1], c.hit ? 30 : 50) << c.x << "," << c.y;
    g.ShotOn[6] = 0;
  }
}

TEST_F(EnemyShots, SteeringCanBringTheCruisersShotIntoTheWindow) {
  Ship(1, 100, 100, 50);
  Shot(15, 105.5f, 95);  // falls to 97, steers to 104.5
  UpdateEnemyShots(g);
  EXPECT_EQ(g.ShipLife[1], 50 - 70);
  EXPECT_EQ(g.ShotOn[15], 0);
}

TEST_F(EnemyShots, TwoHitsInOneUpdateBothCount) {
  Ship(1, 100, 100, 100);
  Shot(7, 101, 98);
  Shot(13, 99, 97);
  UpdateEnemyShots(g);
  EXPECT_EQ(g.ShipLife[1], 100 - 30 - 60);
  EXPECT_EQ(g.ShotOn[7], 0);
  EXPECT_EQ(g.ShotOn[13], 0);
  EXPECT_EQ(Music(), (std::vector<std::string>{kHitSound, kHitSound}));
}

}  // namespace
}  // namespace vordix::testing
