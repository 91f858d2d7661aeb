#include "combat/combat.h"

#include "combat/combat_steps.h"

namespace vordix {
namespace {

// The command that orders each enemy kind to fire: its number as one digit.
constexpr std::string_view kFireCommand[8] = {"", "", "2", "3", "4", "5", "6", "7"};

}  // namespace

void Combat(Game& game, std::string_view command) {
  if (command == "1") FirePlayerShot(game);
  for (int kind = kFirstEnemy; kind <= kLastEnemy; ++kind) {
    if (command == kFireCommand[kind]) FireEnemyShot(game, kind);
  }
  if (command != "Genel") return;
  UpdatePlayerShots(game);
  UpdateEnemyShots(game);
  RemoveDestroyedEnemies(game);
  CheckPlayerDeath(game);
}

}  // namespace vordix
