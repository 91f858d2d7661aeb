// The bonus items: at most one at a time falls from near the top, one pixel
// a call, until the player catches it or it reaches the bottom.
#include <array>

#include "core/numbers.h"
#include "core/random_draw.h"
#include "sound/play_effect.h"
#include "waves/waves.h"

namespace vordix {
namespace {

constexpr float kHeal = 1, kAttack = 2, kFuel = 3, kNextLevel = 4, kShield = 5;
constexpr float kItemTop = 20;
constexpr float kItemBottom = 180;
constexpr float kCatchReach = 15;
constexpr float kEraseReach = 10;

// Points for catching each kind, 1 to 5.
constexpr std::array<float, 6> kItemPoints{0, 50, 50, 10, 100, 25};

// The first of the nine rules that holds decides; 0 when none does.
float KindForDraws(const Game& game, float d, float e) {
  if (d == 10) return kHeal;
  if (d == 25) return kAttack;
  if (d == 100 && e == 3) return kAttack;
  if (d == 150 && e == 2) return kAttack;
  if (d == 250 && e == 1) return kAttack;
  if (d == 50 && e == 2) return kFuel;
  if (game.Fuel < 25) return kFuel;
  if (d == 100 && e == 2) return kNextLevel;
  if (d == 200) return kShield;
  return 0;
}

void ApplyEffect(Game& game, float kind) {
  if (kind == kHeal) game.ShipLife[kPlayer] = game.ShipLife[kPlayer] + 10;
  if (kind == kAttack) game.ShipAttack[kPlayer] = game.ShipAttack[kPlayer] + 1;
  if (kind == kFuel) game.Fuel = 100;
  if (kind == kNextLevel) game.LevelKills = 3;
  if (kind == kShield) {
    game.ShieldLife = game.ShipLife[kPlayer];
    game.ShieldOn = 1;
    game.Shield = game.Shield + 4;
  }
}

bool Caught(const Game& game) {
  const float x = game.ShipX[kPlayer], y = game.ShipY[kPlayer];
  return game.BonusX - kCatchReach < x && x < game.BonusX + kCatchReach && game.BonusY - kCatchReach < y &&
         y < game.BonusY + kCatchReach;
}

void EraseItem(Game& game) {
  game.platform.FillBox(game.BonusX - kEraseReach, game.BonusY - kEraseReach, game.BonusX + kEraseReach,
                        game.BonusY + kEraseReach, 0);
}

// One fall step of the item of kind k, its catch and its bottom.
void HandleItem(Game& game, int k) {
  if (game.BonusY < kItemBottom) game.BonusY = game.BonusY + 1;
  game.platform.PasteImage(game.BonusX - 5, game.BonusY, game.BonusImage[k]);
  if (Caught(game)) {
    ApplyEffect(game, game.BonusKind);
    PlayEffect(game, "Kalp");
    EraseItem(game);
    game.BonusKind = 0;
    game.Points = game.Points + kItemPoints[k];
  }
  if (game.BonusY == kItemBottom) {
    EraseItem(game);
    game.BonusKind = 0;
  }
}

}  // namespace

void BonusItem(Game& game) {
  const float d = RandomWhole(game, 1500);
  const float e = RandomWhole(game, 3);
  if (game.BonusKind == 0) {
    const float kind = KindForDraws(game, d, e);
    if (kind != 0) {
      game.BonusKind = kind;
      game.BonusX = RandomDraw(game, 250, 30);
      game.BonusY = kItemTop;
    }
  }
  for (int k = 1; k <= 5; ++k) {
    if (game.BonusKind == static_cast<float>(k)) {
      HandleItem(game, k);
      break;
    }
  }
}

}  // namespace vordix
