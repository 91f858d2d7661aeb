// The stars: up to 100 single pixels that start along the top edge and fall
// at one or two pixels a call until they leave the bottom of the screen.
#include "core/numbers.h"
#include "core/random_draw.h"
#include "core/screens.h"

namespace vordix {
namespace {

constexpr int kStars = 100;
constexpr float kStartChance = 50;  // a free star starts on a draw of 5 in 1..50
constexpr float kStartDraw = 5;

}  // namespace

void Starfield(Game& game) {
  Platform& p = game.platform;

  for (int i = 1; i <= kStars; ++i) {
    if (game.StarOn[i] != 0) continue;  // a star on the screen draws nothing
    if (RandomWhole(game, kStartChance) == kStartDraw) {
      game.StarColour[i] = RandomWhole(game, 4);  // a colour class, 1 to 4
      game.StarX[i] = RandomWhole(game, 319);
      game.StarY[i] = 0;
      game.StarOn[i] = 1;
      game.StarSpeed[i] = RandomWhole(game, 2);
    }
    // Whether or not it started, a colour class becomes its colour.
    float& colour = game.StarColour[i];
    if (colour == 1) colour = 7;
    if (colour == 2) colour = 22;
    if (colour == 3) colour = 42;
    if (colour == 4) colour = 255;
  }

  for (int i = 1; i <= kStars; ++i) {
    if (game.StarOn[i] == 1) p.PlotPixel(game.StarX[i], game.StarY[i], 0);
    game.StarY[i] = game.StarY[i] + game.StarSpeed[i];
    if (game.StarY[i] >= 200) game.StarOn[i] = 0;
    if (game.StarOn[i] == 1) p.PlotPixel(game.StarX[i], game.StarY[i], game.StarColour[i]);
  }
}

}  // namespace vordix
