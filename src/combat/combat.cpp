/*
 * Turns a command string into shots or one update, which lands both sides' hits before it judges
 * kills and the player's death.
 */
#include "combat/combat.h"

#include "combat/combat_steps.h"
#include "core/enemy_kinds.h"

namespace vordix {

void Combat(Game& game, std::string_view command) {
  if (command == "1") FirePlayerShot(game);
  for (int kind = kFirstEnemy; kind <= kLastEnemy; ++kind) {
    if (command == kEnemyKinds[kind].fireCommand) FireEnemyShot(game, kind);
  }
  if (command != "Genel") return;
  UpdatePlayerShots(game);
  UpdateEnemyShots(game);
  RemoveDestroyedEnemies(game);
  CheckPlayerDeath(game);
}

}  // namespace vordix
