#include "combat/combat_steps.h"
#include "combat/shot_slots.h"
#include "sound/play_effect.h"

namespace vordix {
namespace {

// One pixel down per step; the bottom test is made once, before the first.
void Fall(Game& game, int e, const EnemySlot& slot) {
  if (!(game.ShotY[e] < 180)) return;
  for (int step = 0; step < slot.steps; ++step) {
    game.ShotY[e] = game.ShotY[e] + 1;
    DrawShot(game, e, game.ShotImage[slot.image]);
  }
}

// The cruiser's shot closes in on the player's x by one pixel, first from the
// right, then, on the value that leaves, from the left.
void Steer(Game& game) {
  const int e = kSteeringSlot;
  if (game.ShotX[e] > 10 && game.ShotX[e] > game.ShipX[kPlayer]) {
    game.ShotX[e] = game.ShotX[e] - 1;
    DrawShot(game, e, game.ShotImage[4]);
  }
  if (game.ShotX[e] < 310 && game.ShotX[e] < game.ShipX[kPlayer]) {
    game.ShotX[e] = game.ShotX[e] + 1;
    DrawShot(game, e, game.ShotImage[4]);
  }
}

void HitPlayer(Game& game, int e, const EnemySlot& slot) {
  ClearShotBox(game, e);
  // The damage is the owner's attack now, whether or not the owner is still there.
  game.ShipLife[kPlayer] = game.ShipLife[kPlayer] - game.ShipAttack[slot.owner];
  game.ShotY[e] = 180;
  PlayEffect(game, "Vurulma");
}

}  // namespace

void UpdateEnemyShots(Game& game) {
  for (int e = kFirstEnemySlot; e <= kLastEnemySlot; ++e) {
    if (game.ShotOn[e] != 1) continue;
    const EnemySlot& slot = EnemySlotOf(e);
    Fall(game, e, slot);
    if (e == kSteeringSlot) Steer(game);
    if (ShotHitsShip(game, e, kPlayer)) HitPlayer(game, e, slot);
    if (game.ShotY[e] > 175) {
      ClearShotEnd(game, e);
      game.ShotOn[e] = 0;
    }
  }
}

}  // namespace vordix
