// The still screen before every game: the ships, the keys, the bonus items.
#include "core/screens.h"

namespace vordix {
namespace {

struct RosterLine {
  float colour;
  std::string_view text;
};

// Kind i: image at (10, 10 + 25 (i - 1)), text on row 3 i from column 5.
constexpr RosterLine kRoster[8] = {
    {},
    {14, "You      S:4  K:100 H:N/A"},
    {64, "Escort   S:3  K:100 H:1.0"},
    {96, "Dest.    S:5  K:130 H:1.5"},
    {13, "B.Ship   S:8  K:150 H:2.0"},
    {58, "Troop    S:10 K:200 H:2.5"},
    {22, "Marauder S:20 K:250 H:3.0"},
    {255, "B.Cruise S:3  K:500 H:2.0"},
};

struct KeyLine {
  float colour, row, column;
  std::string_view text;
};

constexpr KeyLine kKeys[4] = {
    {255, 2, 32, " * D  "},
    {42, 3, 35, "Pause"},
    {255, 5, 32, " * ESC"},
    {42, 6, 35, "Quit"},
};

struct BonusLine {
  int image;
  float y, row;
  std::string_view text;
};

// Shield (image 5) comes before Next Lev (image 4).
constexpr BonusLine kBonuses[5] = {
    {1, 54, 9, "Heal"}, {2, 78, 12, "Attack +"}, {3, 102, 15, "Fuel"}, {5, 126, 18, "Shield"}, {4, 150, 21, "Next Lev"},
};

constexpr long kLegendWait = 1000000;

}  // namespace

void ShowLegend(Game& game) {
  Platform& p = game.platform;
  p.ClearScreen();
  for (int i = 1; i <= 7; ++i) p.PasteImage(10, 10 + 25 * static_cast<float>(i - 1), game.ShipImage[i]);
  for (int i = 1; i <= 7; ++i) {
    p.SetTextColour(kRoster[i].colour);
    p.MoveCursor(3 * static_cast<float>(i), 5);
    p.PrintText(kRoster[i].text);
  }
  for (const KeyLine& key : kKeys) {
    p.SetTextColour(key.colour);
    p.MoveCursor(key.row, key.column);
    p.PrintText(key.text);
  }
  for (const BonusLine& bonus : kBonuses) {
    p.PasteImage(270, bonus.y, game.BonusImage[bonus.image]);
    p.MoveCursor(bonus.row, 33);
    p.PrintText(bonus.text);  // still in colour 42
  }
  p.BusyWait(kLegendWait);  // no key is read: typed keys wait for the game
  p.ClearScreen();
}

}  // namespace vordix
