// The status lines: score, fuel, attack, shield charges and level at the top,
// the life of the player and of every enemy kind on the screen at the bottom.
#include "core/screens.h"

namespace vordix {
namespace {

const std::string_view kHeartText{"\x03"};

struct KindReadout {
  float colour;
  float heartColumn;
  float lifeColumn;
};

// Per ship kind 1..7: the colour of its read-out and where it stands.
constexpr KindReadout kKinds[8] = {
    {}, {14, 5, 4}, {64, 10, 9}, {96, 15, 14}, {13, 20, 19}, {58, 25, 24}, {22, 30, 29}, {255, 35, 34},
};

struct TopItem {
  std::string_view label;
  float labelColumn;
  float valueColumn;
};

constexpr float kHeartRow = 22;
constexpr float kLifeRow = 23;

}  // namespace

void DrawStatus(Game& game) {
  Platform& p = game.platform;

  p.SetTextColour(kKinds[kPlayer].colour);
  p.MoveCursor(kHeartRow, kKinds[kPlayer].heartColumn);
  p.PrintText(kHeartText);
  p.MoveCursor(kLifeRow, kKinds[kPlayer].lifeColumn);
  p.PrintNumber(game.ShipLife[kPlayer]);

  for (int i = kFirstEnemy; i <= kLastEnemy; ++i) {
    const KindReadout& kind = kKinds[i];
    p.SetTextColour(kind.colour);
    if (game.ShipX[i] != 0) {
      p.MoveCursor(kHeartRow, kind.heartColumn);
      p.PrintText(kHeartText);
      p.MoveCursor(kLifeRow, kind.lifeColumn);
      p.PrintNumber(game.ShipLife[i]);
    } else {
      p.MoveCursor(kHeartRow, kind.heartColumn);
      p.PrintText(" ");
      p.MoveCursor(kLifeRow, kind.lifeColumn);
      p.PrintText("     ");
    }
  }

  const TopItem items[5] = {
      {"Pts:", 2, 1}, {"Fuel:", 10, 9}, {"Att:", 18, 17}, {"Shld:", 26, 25}, {"Lev:", 34, 33},
  };
  const float values[5] = {game.Points, game.Fuel, game.ShipAttack[kPlayer], game.Shield, game.Level};
  for (int k = 0; k < 5; ++k) {
    p.SetTextColour(255);
    p.MoveCursor(1, items[k].labelColumn);
    p.PrintText(items[k].label);
    p.SetTextColour(7);
    p.MoveCursor(2, items[k].valueColumn);
    p.PrintNumber(values[k]);
  }
}

}  // namespace vordix
