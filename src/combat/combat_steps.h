// The steps of Combat: the two ways to fire and the four steps of a combat
// update, in the order the update runs them.
#pragma once

#include "core/game.h"

namespace vordix {

// The first free player slot (1 to 5) takes a shot at the player's position.
void FirePlayerShot(Game& game);
// The first free slot of the enemy kind (2 to 7) takes a shot at the ship's
// position, unless one of its coordinates is 0.
void FireEnemyShot(Game& game, int kind);

// Player shots climb, are drawn, hit enemies and leave at the top.
void UpdatePlayerShots(Game& game);
// Enemy shots fall, the cruiser's steers, they hit the player and leave at
// the bottom.
void UpdateEnemyShots(Game& game);
// Every enemy whose life is gone explodes and counts as a kill.
void RemoveDestroyedEnemies(Game& game);
// The game ends when the player's life is gone.
void CheckPlayerDeath(Game& game);

}  // namespace vordix
