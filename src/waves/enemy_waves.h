// The two steps the level routine takes for one enemy kind k (2 to 7).
#pragma once

#include "core/game.h"

namespace vordix {

// Kind k enters near the top at a random x, with its life, attack and
// speed; its own shot slots are set free (a shot in flight there is dropped
// where it is, image and all).
void SpawnEnemy(Game& game, int k);

// One step of kind k: maybe a pixel of patrol, a sideways step towards the
// player, and an order to fire when it is in line with the player.
void MoveEnemy(Game& game, int k);

}  // namespace vordix
