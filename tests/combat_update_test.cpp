// The end of a combat update: destroyed enemies explode and count, the
// player's death ends the game; and the four steps in their order.
#include "combat/combat.h"
#include "combat/combat_steps.h"
#include "combat_fixture.h"

namespace vordix::testing {
namespace {

using CombatUpdate = CombatTest;

TEST_F(CombatUpdate, OnlyPresentKindsWithNoLifeLeftAreDestroyed) {
  struct Case {
    float x, life;
    bool destroyed;
  };
  const Case cases[] = {{120, 0, true}, {120, -3.5f, true}, {120, 0.5f, false}, {120, 100, false}, {0, -5, false}};
  for (const Case& c : cases) {
    TestGame fresh;
    Game& f = fresh.game();
    f.ShipX[4] = c.x;
    f.ShipY[4] = 60;
    f.ShipLife[4] = c.life;
    f.LevelKills = 1;
    f.Points = 7;
    RemoveDestroyedEnemies(f);
    EXPECT_EQ(f.ShipX[4], c.destroyed ? 0 : c.x) << c.x << " " << c.life;
    EXPECT_EQ(f.ShipY[4], c.destroyed ? 0 : 60) << c.x << " " << c.life;
    EXPECT_EQ(f.ShipLife[4], c.destroyed ? 1 : c.life) << c.x << " " << c.life;
    EXPECT_EQ(f.LevelKills, c.destroyed ? 2 : 1) << c.x << " " << c.life;
    EXPECT_EQ(f.Points, c.destroyed ? 107 : 7) << c.x << " " << c.life;
    EXPECT_EQ(fresh.Music(), c.destroyed ? std::vector<std::string>{kExplosionSound} : std::vector<std::string>{})
        << c.x << " " << c.life;
  }
}

TEST_F(CombatUpdate, TheExplosionBlacksOutA41By41SquareRoundTheShip) {
  Ship(3, 100.5f, 60, 0);
  RemoveDestroyedEnemies(g);
  // (80.5, 40)-(120.5, 80): the corners round to 80 and 120.
  EXPECT_TRUE(BoxIs(80, 40, 120, 80, 0));
  EXPECT_EQ(ChangedPixels(), 41 * 41);

  p.screen.fill(kBackground);
  Ship(7, 10, 15, -1);  // near the corner: only the part on the screen
  RemoveDestroyedEnemies(g);
  EXPECT_TRUE(BoxIs(0, 0, 30, 35, 0));
  EXPECT_EQ(ChangedPixels(), 31 * 36);
}

TEST_F(CombatUpdate, TwoKindsDestroyedInOneUpdate) {
  Ship(2, 50, 30, 0);
  Ship(5, 250, 70, -4);
  Ship(6, 150, 50, 1);
  RemoveDestroyedEnemies(g);
  EXPECT_EQ(g.ShipX[2], 0);
  EXPECT_EQ(g.ShipX[5], 0);
  EXPECT_EQ(g.ShipX[6], 150);
  EXPECT_EQ(g.LevelKills, 2);
  EXPECT_EQ(g.Points, 200);
  EXPECT_EQ(Music(), (std::vector<std::string>{kExplosionSound, kExplosionSound}));
  // A second pass finds nothing: the kinds are absent now.
  RemoveDestroyedEnemies(g);
  EXPECT_EQ(g.LevelKills, 2);
}

TEST_F(CombatUpdate, ThePlayersDeathEndsTheGame) {
  for (float life : {0.0f, -12.0f, 0.5f, 100.0f}) {
    TestGame fresh;
    HallOfFameFiles files(fresh, "Zed");
    Game& f = fresh.game();
    f.ShipLife[1] = life;
    f.Points = 150;
    CheckPlayerDeath(f);
    const bool dead = life <= 0;
    EXPECT_EQ(f.GameOver, dead ? 1 : 0) << life;
    EXPECT_EQ(f.ShipLife[1], life) << life;
    // The banner's wait, the name typed for rank 10 and the key that leaves the table.
    EXPECT_EQ(fresh.backend().busySteps, dead ? 500000 : 0) << life;
    EXPECT_EQ(fresh.keys().Remaining(), dead ? 0 : 5) << life;
    EXPECT_EQ(files.Text().find("Zed\r\n") != std::string::npos, dead) << life;
  }
}

TEST_F(CombatUpdate, AHitToExactlyNoLifeDestroysTheEnemyInTheSameUpdate) {
  g.ShipAttack[1] = 4;
  Ship(1, 200, 150);
  Ship(3, 100, 50, 4);
  Ship(4, 200, 50, 4.5f);
  Shot(1, 100, 53);
  Shot(2, 200, 53);
  Combat(g, "Genel");
  EXPECT_EQ(g.ShipX[3], 0);
  EXPECT_EQ(g.ShipLife[3], 1);
  EXPECT_EQ(g.ShipX[4], 200);
  EXPECT_EQ(g.ShipLife[4], 0.5f);
  EXPECT_EQ(g.LevelKills, 1);
  EXPECT_EQ(g.Points, 2 + 3 + 100);
  EXPECT_EQ(Music(), (std::vector<std::string>{kHitSound, kHitSound, kExplosionSound}));
  EXPECT_EQ(g.GameOver, 0);
}

TEST_F(CombatUpdate, AnEnemyShotThatTakesTheLastLifeEndsTheGameInTheSameUpdate) {
  for (float life : {3.0f, 3.5f}) {
    TestGame fresh;
    HallOfFameFiles files(fresh, "Zed");
    Game& f = fresh.game();
    for (int n = 1; n <= 4; ++n) f.ShotImage[n] = PatternBlock(5, 5, ShotImageBase(n));
    f.ShipX[1] = 100;
    f.ShipY[1] = 100;
    f.ShipLife[1] = life;
    f.ShipAttack[2] = 3;
    f.ShotX[6] = 100;
    f.ShotY[6] = 97;
    f.ShotOn[6] = 1;
    Combat(f, "Genel");
    EXPECT_EQ(f.ShipLife[1], life - 3) << life;
    EXPECT_EQ(f.GameOver, life <= 3 ? 1 : 0) << life;
  }
}

TEST_F(CombatUpdate, PlayerShotsMoveBeforeEnemyShots) {
  // The player's shot climbs over the enemy's paste; the enemy's falls onto it.
  Ship(1, 100, 150, 100, 10);  // ShotImage(2) for the player, ShotImage(1) for slot 6
  Shot(1, 100, 60);            // drawn at (110, 59)
  Shot(6, 100, 55);            // drawn at (110, 56), over rows 56..60
  Combat(g, "Genel");
  EXPECT_EQ(ShotImageAt(110, 56), 1);
  EXPECT_EQ(p.Pixel(110, 61), ShotImageBase(2) + 10);  // what the enemy's shot left of the player's
}

TEST_F(CombatUpdate, AKillCountsBeforeThePlayersDeathOffersTheScore) {
  // Without the kill's 100 points the score would earn no place in the table.
  HallOfFameFiles files(t, "Zed");
  Ship(1, 100, 100, 3, 4);
  Ship(4, 200, 60, 4, 3);
  Shot(2, 200, 62);  // the player's last shot destroys the battleship
  Shot(8, 100, 97);  // while the battleship's shot takes the player's last life
  Combat(g, "Genel");
  EXPECT_EQ(g.Points, 3 + 100);
  EXPECT_EQ(g.LevelKills, 1);
  EXPECT_EQ(g.ShipLife[1], 0);
  EXPECT_EQ(g.GameOver, 1);
  EXPECT_EQ(Music(), (std::vector<std::string>{kHitSound, kHitSound, kExplosionSound}));
  const std::string text = files.Text();
  EXPECT_NE(text.find("I\r\nZed\r\n"), std::string::npos) << text;  // rank 10 is Zed's
  EXPECT_NE(text.find(" 200 \r\n 103 \r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vordix::testing
