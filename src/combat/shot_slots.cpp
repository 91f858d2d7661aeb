#include "combat/shot_slots.h"

namespace vordix {
namespace {

constexpr SlotRange kEnemySlots[8] = {{0, -1}, {0, -1}, {6, 6}, {7, 7}, {8, 9}, {10, 11}, {12, 14}, {15, 15}};

constexpr EnemySlot kEnemySlotTable[16] = {
    {},        {},        {},        {}, {}, {},  // 0 unused, 1..5 the player's
    {2, 1, 1},                                    // 6: escort
    {3, 2, 1},                                    // 7: destroyer
    {4, 2, 1}, {4, 2, 1},                         // 8, 9: battleship
    {5, 3, 1}, {5, 3, 1},                         // 10, 11: troop ship
    {6, 4, 2}, {6, 4, 2}, {6, 4, 2},              // 12..14: marauder
    {7, 4, 2},                                    // 15: cruiser, steers as well
};

}  // namespace

SlotRange EnemySlots(int kind) { return kEnemySlots[kind]; }

const EnemySlot& EnemySlotOf(int slot) { return kEnemySlotTable[slot]; }

void DrawShot(Game& game, int slot, const ImageBlock& image) {
  game.platform.PasteImage(game.ShotX[slot] + 10, game.ShotY[slot], image);
}

bool ShotHitsShip(const Game& game, int slot, int kind) {
  const float shotX = game.ShotX[slot], shotY = game.ShotY[slot];
  const float shipX = game.ShipX[kind], shipY = game.ShipY[kind];
  return shotX > shipX - 5 && shotX < shipX + 5 && shotY > shipY - 5 && shotY < shipY + 5;
}

void ClearShotBox(Game& game, int slot) {
  const float x = game.ShotX[slot], y = game.ShotY[slot];
  game.platform.FillBox(x + 5, y - 5, x + 15, y + 5, 0);
}

void ClearShotEnd(Game& game, int slot) {
  const float x = game.ShotX[slot], y = game.ShotY[slot];
  game.platform.FillBox(x + 7, y - 3, x + 13, y + 3, 0);
}

}  // namespace vordix
