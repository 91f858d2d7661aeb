// The six enemy kinds: what each brings when it enters, when it may enter,
// its own shot slots, how its shots fly and the combat command that makes
// it fire.
#pragma once

#include <array>
#include <string_view>

namespace vordix {

struct EnemyKind {
  std::string_view name = {};
  float life = {};
  float attack = {};
  float speed = {};    // sideways step per level call
  int firstSlot = {};  // its own enemy shot slots, firstSlot..lastSlot
  int lastSlot = {};
  float levelAbove = {};  // it may enter while levelAbove < Level < levelBelow
  float levelBelow = {};
  float spawnNumber = {};             // the spawn draw that brings it in
  std::string_view fireCommand = {};  // its number as one digit
  int shotImage = {};                 // ShotImage index of its shots
  int shotSteps = {};                 // pixels its shots fall per update
};

// Indexed by kind; 0 and 1 are not enemies and own no slots.
// clang-format off
inline constexpr std::array<EnemyKind, 8> kEnemyKinds{{
    {.lastSlot = -1},
    {.lastSlot = -1},
    {.name = "escort", .life = 100, .attack = 3, .speed = 1.0f, .firstSlot = 6, .lastSlot = 6,
     .levelAbove = 0, .levelBelow = 4, .spawnNumber = 10, .fireCommand = "2", .shotImage = 1, .shotSteps = 1},
    {.name = "destroyer", .life = 130, .attack = 5, .speed = 1.5f, .firstSlot = 7, .lastSlot = 7,
     .levelAbove = 1, .levelBelow = 7, .spawnNumber = 15, .fireCommand = "3", .shotImage = 2, .shotSteps = 1},
    {.name = "battleship", .life = 150, .attack = 8, .speed = 2.0f, .firstSlot = 8, .lastSlot = 9,
     .levelAbove = 2, .levelBelow = 8, .spawnNumber = 20, .fireCommand = "4", .shotImage = 2, .shotSteps = 1},
    {.name = "troop ship", .life = 200, .attack = 10, .speed = 2.5f, .firstSlot = 10, .lastSlot = 11,
     .levelAbove = 4, .levelBelow = 10, .spawnNumber = 25, .fireCommand = "5", .shotImage = 3, .shotSteps = 1},
    {.name = "marauder", .life = 250, .attack = 20, .speed = 3.0f, .firstSlot = 12, .lastSlot = 14,
     .levelAbove = 6, .levelBelow = 11, .spawnNumber = 30, .fireCommand = "6", .shotImage = 4, .shotSteps = 2},
    {.name = "cruiser", .life = 500, .attack = 3, .speed = 2.0f, .firstSlot = 15, .lastSlot = 15,
     .levelAbove = 8, .levelBelow = 11, .spawnNumber = 35, .fireCommand = "7", .shotImage = 4, .shotSteps = 2},
}};
// clang-format on

}  // namespace vordix
