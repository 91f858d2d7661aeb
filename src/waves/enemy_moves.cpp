// How an enemy ship moves: up and down between y = 20 and its own bottom,
// sideways towards the player, and when it is in line with the player it is
// told to fire.
#include <string>

#include "combat/combat.h"
#include "core/enemy_kinds.h"
#include "core/random_draw.h"
#include "waves/enemy_waves.h"

namespace vordix {
namespace {

constexpr float kPatrolTop = 20;

// Two calls in three on average; each test sees the ones before it.
void Patrol(Game& game, int k) {
  const float bottom = 5 * static_cast<float>(k) + 50;
  if (game.ShipRising[k] == 0 && game.ShipY[k] < bottom) game.ShipY[k] = game.ShipY[k] + 1;
  if (game.ShipRising[k] == 1 && game.ShipY[k] > kPatrolTop) game.ShipY[k] = game.ShipY[k] - 1;
  if (game.ShipY[k] == bottom) game.ShipRising[k] = 1;
  if (game.ShipY[k] == kPatrolTop) game.ShipRising[k] = 0;
}

// A ship that the first step carries past the player is taken back by the
// second, so it stays short of the player's x.
void Chase(Game& game, int k) {
  const float player = game.ShipX[kPlayer];
  if (game.ShipX[k] < player && game.ShipX[k] < 280) game.ShipX[k] = game.ShipX[k] + game.ShipSpeed[k];
  if (game.ShipX[k] > player && game.ShipX[k] > 10) game.ShipX[k] = game.ShipX[k] - game.ShipSpeed[k];
}

// The slot looked at is the one numbered as the kind, whoever owns it.
void OrderToFire(Game& game, int k) {
  const float player = game.ShipX[kPlayer];
  const float left = player - game.FireRange[k] - game.ShipSpeed[k];
  const float right = player + game.FireRange[k] + game.ShipSpeed[k];
  if (left < game.ShipX[k] && game.ShipX[k] < right && game.ShotOn[k] == 0) {
    Combat(game, kEnemyKinds[k].fireCommand);
  }
}

}  // namespace

void MoveEnemy(Game& game, int k) {
  const float step = RandomWhole(game, 3);
  if (step == 1 || step == 2) Patrol(game, k);
  Chase(game, k);
  OrderToFire(game, k);
}

}  // namespace vordix
