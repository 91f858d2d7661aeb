#include "combat/combat_steps.h"
#include "halloffame/hall_of_fame.h"
#include "sound/play_effect.h"

namespace vordix {
namespace {

// The kill: counted, scored, heard, and the ship blacked out with a 41x41
// square round its reference point. A destroyed kind keeps a life of 1.
void Explode(Game& game, int kind) {
  game.LevelKills = game.LevelKills + 1;
  game.ShipLife[kind] = 1;
  game.Points = game.Points + 100;
  PlayEffect(game, "Patlama");
  const float x = game.ShipX[kind], y = game.ShipY[kind];
  game.platform.FillBox(x - 20, y - 20, x + 20, y + 20, 0);
  game.ShipX[kind] = 0;
  game.ShipY[kind] = 0;
}

}  // namespace

void RemoveDestroyedEnemies(Game& game) {
  for (int kind = kFirstEnemy; kind <= kLastEnemy; ++kind) {
    if (game.ShipX[kind] != 0 && game.ShipLife[kind] <= 0) Explode(game, kind);
  }
}

void CheckPlayerDeath(Game& game) {
  if (!(game.ShipLife[kPlayer] <= 0)) return;
  EndGame(game, "Game Over!");
}

}  // namespace vordix
