// The sixteen shot slots: who owns which, how each enemy slot flies, and the
// drawing, hit and clearing steps that the player's and the enemies' shots
// share.
#pragma once

#include "core/game.h"

namespace vordix {

constexpr int kFirstPlayerSlot = 1;
constexpr int kLastPlayerSlot = 5;
constexpr int kFirstEnemySlot = 6;
constexpr int kLastEnemySlot = 15;
constexpr int kSteeringSlot = 15;  // the cruiser's shot closes in on the player

// How an enemy slot's shot flies.
struct EnemySlot {
  int owner;  // the kind that fires it and whose attack it deals
  int image;  // ShotImage index
  int steps;  // pixels down per update
};
const EnemySlot& EnemySlotOf(int slot);

// Pastes the image with its top-left corner at (ShotX + 10, ShotY).
void DrawShot(Game& game, int slot, const ImageBlock& image);
// The shot's and the ship's reference points are less than 5 pixels apart
// on both axes.
bool ShotHitsShip(const Game& game, int slot, int kind);
// An 11x11 black square over the shot's image and a margin round it.
void ClearShotBox(Game& game, int slot);
// A 7x7 black square where an enemy shot leaves.
void ClearShotEnd(Game& game, int slot);

}  // namespace vordix
