// What each enemy kind brings when it enters, and when it may enter.
#pragma once

#include <array>

namespace vordix {

struct EnemyKind {
  float life;
  float attack;
  float speed;    // sideways step per level call
  int firstSlot;  // its own enemy shot slots, firstSlot..lastSlot
  int lastSlot;
  float levelAbove;  // it may enter while levelAbove < Level < levelBelow
  float levelBelow;
  float spawnNumber;  // the spawn draw that brings it in
  char fireCommand;   // the combat command that makes it fire
};

// Indexed by kind; 0 and 1 are not enemies.
inline constexpr std::array<EnemyKind, 8> kEnemyKinds{{
    {},
    {},
    {100, 3, 1.0f, 6, 6, 0, 4, 10, '2'},
    {130, 5, 1.5f, 7, 7, 1, 7, 15, '3'},
    {150, 8, 2.0f, 8, 9, 2, 8, 20, '4'},
    {200, 10, 2.5f, 10, 11, 4, 10, 25, '5'},
    {250, 20, 3.0f, 12, 14, 6, 11, 30, '6'},
    {500, 3, 2.0f, 15, 15, 8, 11, 35, '7'},
}};

}  // namespace vordix
