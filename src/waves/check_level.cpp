// The level routine: the advance to the next level, the win on the final
// level, the entry of new enemies and the moves of those on the screen.
#include <array>
#include <string_view>

#include "core/enemy_kinds.h"
#include "core/random_draw.h"
#include "core/screens.h"
#include "halloffame/hall_of_fame.h"
#include "waves/enemy_waves.h"
#include "waves/waves.h"

namespace vordix {
namespace {

constexpr float kKillsPerLevel = 3;
constexpr float kFinalLevel = 10;

// The banner of each level as it is reached; level 1 has none.
constexpr std::array<std::string_view, 11> kLevelBanners{
    "", "", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6", "Level 7", "Level 8", "Level 9", "Final"};

// Three kills end a level. A count above three (two kills between calls, or
// a kill after a "Next Lev" catch) ends it as well; the count starts again
// from 0 either way.
void AdvanceLevel(Game& game) {
  for (int n = 1; n <= 9; ++n) {
    if (game.LevelKills >= kKillsPerLevel && game.Level == static_cast<float>(n)) {
      game.Level = static_cast<float>(n + 1);
      ShowBanner(game, kLevelBanners[n + 1]);
      game.LevelKills = 0;
    }
  }
}

bool AnyEnemyPresent(const Game& game) {
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
    if (game.ShipX[k] != 0) return true;
  }
  return false;
}

void CheckVictory(Game& game) {
  if (game.LevelKills >= kKillsPerLevel && game.Level == kFinalLevel && !AnyEnemyPresent(game)) {
    EndGame(game, "Congratilations!");
  }
}

bool LevelAllows(const Game& game, int k) {
  const EnemyKind& kind = kEnemyKinds[k];
  return kind.levelAbove < game.Level && game.Level < kind.levelBelow;
}

// One draw a call; at most one absent kind of the level has its number.
void SpawnDraw(Game& game) {
  const float draw = RandomWhole(game, 50);
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
    if (game.LevelKills < kKillsPerLevel && LevelAllows(game, k) && game.ShipX[k] == 0 &&
        draw == kEnemyKinds[k].spawnNumber) {
      SpawnEnemy(game, k);
    }
  }
}

}  // namespace

void SpawnEnemy(Game& game, int k) {
  const EnemyKind& kind = kEnemyKinds[k];
  game.ShipY[k] = 20;
  game.ShipX[k] = RandomDraw(game, 250, 20);
  game.ShipLife[k] = kind.life;
  game.ShipAttack[k] = kind.attack;
  game.ShipSpeed[k] = kind.speed;
  for (int slot = kind.firstSlot; slot <= kind.lastSlot; ++slot) game.ShotOn[slot] = 0;
}

void CheckLevel(Game& game) {
  AdvanceLevel(game);
  CheckVictory(game);
  SpawnDraw(game);
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
    if (game.ShipX[k] > 0) MoveEnemy(game, k);
  }
}

}  // namespace vordix
