#include "combat/combat_steps.h"
#include "combat/shot_slots.h"
#include "sound/play_effect.h"

namespace vordix {
namespace {

// Points for each hit on an enemy kind.
constexpr float kPointsPerHit[8] = {0, 0, 1, 2, 3, 4, 5, 6};

// A player shot shows the player's attack: none at 0 or less, then small,
// middle and big shots.
const ImageBlock* PlayerShotImage(const Game& game) {
  const float attack = game.ShipAttack[kPlayer];
  if (attack <= 0) return nullptr;
  if (attack <= 5) return &game.ShotImage[1];
  if (attack < 15) return &game.ShotImage[2];
  return &game.ShotImage[3];
}

void HitEnemy(Game& game, int s, int kind) {
  ClearShotBox(game, s);
  game.ShipLife[kind] = game.ShipLife[kind] - game.ShipAttack[kPlayer];
  game.ShotY[s] = 0;
  game.Points = game.Points + kPointsPerHit[kind];
  PlayEffect(game, "Vurulma");
}

}  // namespace

void UpdatePlayerShots(Game& game) {
  for (int s = kFirstPlayerSlot; s <= kLastPlayerSlot; ++s) {
    if (game.ShotOn[s] != 1) continue;
    if (game.ShotY[s] > 0) game.ShotY[s] = game.ShotY[s] - 1;
    if (const ImageBlock* image = PlayerShotImage(game)) DrawShot(game, s, *image);
    // The walk goes on after a hit, with the shot now at the top edge.
    for (int kind = kFirstEnemy; kind <= kLastEnemy; ++kind) {
      if (game.ShipX[kind] != 0 && ShotHitsShip(game, s, kind)) HitEnemy(game, s, kind);
    }
    if (game.ShotY[s] < 5) {
      ClearShotBox(game, s);
      game.ShotOn[s] = 0;
    }
  }
}

}  // namespace vordix
