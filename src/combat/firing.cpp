/*
 * Launches a shot by claiming the lowest free slot in the shooter's own range; when all are taken,
 * nothing fires or sounds.
 */
#include "combat/combat_steps.h"
#include "combat/shot_slots.h"
#include "core/enemy_kinds.h"
#include "sound/play_effect.h"

namespace vordix {

void FirePlayerShot(Game& game) {
  for (int s = kFirstPlayerSlot; s <= kLastPlayerSlot; ++s) {
    if (game.ShotOn[s] == 1) continue;
    game.ShotX[s] = game.ShipX[kPlayer];
    game.ShotY[s] = game.ShipY[kPlayer];
    game.ShotOn[s] = 1;
    PlayEffect(game, "Atış");
    return;
  }
}

void FireEnemyShot(Game& game, int kind) {
  const EnemyKind& own = kEnemyKinds[kind];
  for (int s = own.firstSlot; s <= own.lastSlot; ++s) {
    // ShipX is 0 for a kind off the screen, so every slot is skipped and nothing fires.
    if (game.ShotOn[s] != 0 || game.ShipX[kind] == 0 || game.ShipY[kind] == 0) continue;
    game.ShotX[s] = game.ShipX[kind];
    game.ShotY[s] = game.ShipY[kind];
    game.ShotOn[s] = 1;
    PlayEffect(game, "Atış");
    return;
  }
}

}  // namespace vordix
