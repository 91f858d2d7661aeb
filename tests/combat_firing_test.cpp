// Combat's commands, the slot table and the two ways to fire.
#include <algorithm>
#include <array>

#include "combat/combat.h"
#include "combat_fixture.h"

namespace vordix::testing {
namespace {

using Slots = std::array<float, 16>;

// Every enemy kind has both coordinates above zero, for instance kind 7 at (140, 27), because a
// zero in either one keeps it from firing.
class CombatFiring : public CombatTest {
 protected:
  CombatFiring() {
    Ship(1, 100, 120);
    for (int kind = 2; kind <= 7; ++kind) Ship(kind, 20.0f * kind, 20.0f + kind);
  }
};

// The shots in slots 1 and 6 are there to give a wrongly accepted command something to move: a
// near miss of \"Genel\" that ran the update would change their y and the screen.
TEST_F(CombatFiring, OnlyTheExactCommandsAct) {
  Shot(1, 50, 50);
  Shot(6, 60, 60);
  for (const char* command :
       {"", " 1", "1 ", "01", "0", "8", "12", "genel", "GENEL", "Genel ", " Genel", "Gene", "Ekle"}) {
    Combat(g, command);
    // The values left out of the list are zero, so slots 7 to 15 are checked as well.
    EXPECT_EQ(g.ShotOn, (Slots{0, 1, 0, 0, 0, 0, 1})) << '"' << command << '"';
    EXPECT_EQ(g.ShotY[1], 50) << '"' << command << '"';
    EXPECT_EQ(g.ShotY[6], 60) << '"' << command << '"';
  }
  EXPECT_EQ(ChangedPixels(), 0);
  EXPECT_TRUE(Music().empty());
}

TEST_F(CombatFiring, FiringMovesNothingAndTheUpdateFiresNothing) {
  Shot(1, 50, 50);
  Shot(6, 60, 60);
  // Slots 1 and 6 are taken, so \"1\" has to use another slot and \"2\" finds none; neither may
  // disturb the shots in flight.
  for (const char* command : {"1", "2", "3", "4", "5", "6", "7"}) Combat(g, command);
  EXPECT_EQ(g.ShotY[1], 50);
  EXPECT_EQ(g.ShotY[6], 60);
  EXPECT_EQ(ChangedPixels(), 0);  // firing draws nothing

  // A second game with no shots in flight but the same ships, so a slot that is on after the
  // update could only have been fired by it.
  TestGame fresh;
  Game& f = fresh.game();
  f.ShipX = g.ShipX;
  f.ShipY = g.ShipY;
  f.ShipLife = g.ShipLife;
  f.ShipX[1] = 0;  // keep every ship clear of the update's hit tests
  Combat(f, "Genel");
  EXPECT_EQ(f.ShotOn, Slots{});
  EXPECT_TRUE(fresh.Music().empty());
}

TEST_F(CombatFiring, ThePlayerTakesTheFirstSlotNotInFlight) {
  struct Case {
    std::array<float, 6> on;  // ShotOn of slots 0..5 before
    int taken;                // 0: none
  };
  // Slot 0 is free in every row and never taken, and the third row shows that the lowest gap wins:
  // with 1, 3 and 5 busy the shot goes to 2.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 1}, {{0, 1, 1, 1, 0, 0}, 4}, {{0, 1, 0, 1, 0, 1}, 2},
      {{0, 1, 1, 1, 1, 0}, 5}, {{0, 1, 1, 1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    TestGame fresh;
    Game& f = fresh.game();
    f.ShipX[1] = 103;
    f.ShipY[1] = 52;
    // Left free so that a search running on past slot 5 would show in the row where all five are
    // busy.
    f.ShotOn[6] = 0;
    for (int s = 0; s <= 5; ++s) f.ShotOn[s] = c.on[s];
    Combat(f, "1");
    for (int s = 1; s <= 5; ++s) {
      EXPECT_EQ(f.ShotOn[s], s == c.taken ? 1 : c.on[s]) << "taken " << c.taken << " slot " << s;
      EXPECT_EQ(f.ShotX[s], s == c.taken ? 103 : 0) << "taken " << c.taken << " slot " << s;
      EXPECT_EQ(f.ShotY[s], s == c.taken ? 52 : 0) << "taken " << c.taken << " slot " << s;
    }
    EXPECT_EQ(f.ShotOn[6], 0);  // never an enemy slot
    EXPECT_EQ(fresh.Music(), c.taken ? std::vector<std::string>{kShotSound} : std::vector<std::string>{})
        << "taken " << c.taken;
  }
}

TEST_F(CombatFiring, EachEnemyKindFiresIntoItsOwnSlots) {
  struct Case {
    const char* command;
    int kind;
    std::vector<int> busy;  // its slots in flight before
    int taken;              // 0: none
  };
  // The row with 13 busy gives 12, so the search starts from the kind's first slot each time. When
  // all its slots are busy the order is dropped, without a sound.
  const Case cases[] = {
      {"2", 2, {}, 6},           {"3", 3, {}, 7},    {"4", 4, {}, 8},        {"4", 4, {8}, 9},
      {"4", 4, {8, 9}, 0},       {"5", 5, {}, 10},   {"5", 5, {10}, 11},     {"5", 5, {10, 11}, 0},
      {"6", 6, {}, 12},          {"6", 6, {12}, 13}, {"6", 6, {12, 13}, 14}, {"6", 6, {13}, 12},
      {"6", 6, {12, 13, 14}, 0}, {"7", 7, {}, 15},   {"7", 7, {15}, 0},      {"2", 2, {6}, 0},
  };
  for (const Case& c : cases) {
    TestGame fresh;
    Game& f = fresh.game();
    for (int kind = 2; kind <= 7; ++kind) {
      // The half shows that the shot takes the ship's x unrounded, for instance 80.5 for kind 4.
      f.ShipX[kind] = 20.0f * kind + 0.5f;
      f.ShipY[kind] = 20.0f + kind;
    }
    for (int s : c.busy) f.ShotOn[s] = 1;
    Combat(f, c.command);
    for (int s = 0; s <= 15; ++s) {
      const bool busy = std::find(c.busy.begin(), c.busy.end(), s) != c.busy.end();
      // Without the test of taken, a 0 for none would be read as slot 0 and expect it to be on.
      EXPECT_EQ(f.ShotOn[s], (busy || (c.taken && s == c.taken)) ? 1 : 0) << c.command << " slot " << s;
    }
    if (c.taken) {
      EXPECT_EQ(f.ShotX[c.taken], 20.0f * c.kind + 0.5f) << c.command;
      EXPECT_EQ(f.ShotY[c.taken], 20.0f + c.kind) << c.command;
    }
    EXPECT_EQ(fresh.Music().size(), c.taken ? 1u : 0u) << c.command;
  }
}

TEST_F(CombatFiring, AnEnemyWithACoordinateOfZeroDoesNotFire) {
  struct Case {
    float x, y;
  };
  // One zero is enough, on either axis.
  for (const Case c : {Case{0, 30}, Case{100, 0}, Case{0, 0}}) {
    TestGame fresh;
    Game& f = fresh.game();
    f.ShipX[2] = c.x;
    f.ShipY[2] = c.y;
    Combat(f, "2");
    EXPECT_EQ(f.ShotOn[6], 0) << c.x << "," << c.y;
    EXPECT_TRUE(fresh.Music().empty());
  }
}

// The switch silences the sound alone; both shots still take their slots.
TEST_F(CombatFiring, NoSoundWhenSoundIsOff) {
  g.SoundOff = 1;
  Combat(g, "1");
  Combat(g, "7");
  EXPECT_EQ(g.ShotOn[1], 1);
  EXPECT_EQ(g.ShotOn[15], 1);
  EXPECT_TRUE(Music().empty());
}

}  // namespace
}  // namespace vordix::testing
