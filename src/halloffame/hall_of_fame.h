// The ten best scores in "highscor.dat".
#pragma once

#include <string_view>

#include "core/game.h"

namespace vordix {

// "Ekle": offer Points to the table; "Goster": show the table. Anything else
// does nothing.
void HallOfFame(Game& game, std::string_view command);

// The end of a game, lost or won: the banner, the score offered to the
// table, the table shown, and GameOver set.
void EndGame(Game& game, std::string_view banner);

}  // namespace vordix
