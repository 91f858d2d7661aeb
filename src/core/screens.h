// The status lines, banners and pause, the legend and the stars.
#pragma once

#include <string_view>

#include "core/game.h"

namespace vordix {

void DrawStatus(Game& game);
void ShowBanner(Game& game, std::string_view text);
void PauseGame(Game& game);
void ShowLegend(Game& game);
void Starfield(Game& game);

}  // namespace vordix
