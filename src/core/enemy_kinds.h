// The six enemy kinds: what each brings when it enters, when it may enter,
// its own shot slots, how its shots fly and the combat command that makes
// it fire.
#pragma once

#include <array>
#include <string_view>

namespace vordix {

struct EnemyKind {
  std::string_view name;
  float life;
  float attack;
  float speed;    // sideways step per level call
  int firstSlot;  // its own enemy shot slots, firstSlot..lastSlot
  int lastSlot;
  float levelAbove;  // it may enter while levelAbove < Level < levelBelow
  float levelBelow;
  float spawnNumber;             // the spawn draw that brings it in
  std::string_view fireCommand;  // its number as one digit
  int shotImage;                 // ShotImage index of its shots
  int shotSteps;                 // pixels its shots fall per update
};

// Indexed by kind; 0 and 1 are not enemies and own no slots.
inline constexpr std::array<EnemyKind, 8> kEnemyKinds{{
    {"", 0, 0, 0, 0, -1, 0, 0, 0, "", 0, 0},
    {"", 0, 0, 0, 0, -1, 0, 0, 0, "", 0, 0},
    {"escort", 100, 3, 1.0f, 6, 6, 0, 4, 10, "2", 1, 1},
    {"destroyer", 130, 5, 1.5f, 7, 7, 1, 7, 15, "3", 2, 1},
    {"battleship", 150, 8, 2.0f, 8, 9, 2, 8, 20, "4", 2, 1},
    {"troop ship", 200, 10, 2.5f, 10, 11, 4, 10, 25, "5", 3, 1},
    {"marauder", 250, 20, 3.0f, 12, 14, 6, 11, 30, "6", 4, 2},
    {"cruiser", 500, 3, 2.0f, 15, 15, 8, 11, 35, "7", 4, 2},
}};

}  // namespace vordix
