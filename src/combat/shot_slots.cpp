/*
 * Inverts the slot ranges of kEnemyKinds into a per-slot table at compile time, and works out shot
 * drawing, hits and erasing from ShotX and ShotY.
 */
#include "combat/shot_slots.h"

#include <array>

#include "core/enemy_kinds.h"

namespace vordix {
namespace {

// Slot by slot, read off the enemy kinds; slots 0..5 have no enemy owner.
constexpr std::array<EnemySlot, 16> MakeEnemySlots() {
  std::array<EnemySlot, 16> slots{};
  for (int kind = kFirstEnemy; kind <= kLastEnemy; ++kind) {
    const EnemyKind& k = kEnemyKinds[kind];
    // Kind 4 owns slots 8 and 9, so both become {4, 2, 1}.
    for (int s = k.firstSlot; s <= k.lastSlot; ++s) slots[s] = {kind, k.shotImage, k.shotSteps};
  }
  return slots;
}

constexpr std::array<EnemySlot, 16> kEnemySlotTable = MakeEnemySlots();

}  // namespace

const EnemySlot& EnemySlotOf(int slot) { return kEnemySlotTable[slot]; }

void DrawShot(Game& game, int slot, const ImageBlock& image) {
  game.platform.PasteImage(game.ShotX[slot] + 10, game.ShotY[slot], image);
}

bool ShotHitsShip(const Game& game, int slot, int kind) {
  const float shotX = game.ShotX[slot], shotY = game.ShotY[slot];
  const float shipX = game.ShipX[kind], shipY = game.ShipY[kind];
  // The bounds are strict: with the ship at x 100, a shot at x 96 can hit but one at 95 cannot.
  return shotX > shipX - 5 && shotX < shipX + 5 && shotY > shipY - 5 && shotY < shipY + 5;
}

void ClearShotBox(Game& game, int slot) {
  const float x = game.ShotX[slot], y = game.ShotY[slot];
  // Centred on x + 10, where DrawShot puts the image's left edge.
  game.platform.FillBox(x + 5, y - 5, x + 15, y + 5, 0);
}

void ClearShotEnd(Game& game, int slot) {
  const float x = game.ShotX[slot], y = game.ShotY[slot];
  game.platform.FillBox(x + 7, y - 3, x + 13, y + 3, 0);
}

}  // namespace vordix
