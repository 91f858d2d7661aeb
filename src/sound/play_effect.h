// The game's four sound effects.
#pragma once

#include <string_view>

#include "core/game.h"

namespace vordix {

// "Atış", "Vurulma", "Patlama", "Kalp"; silent when SoundOff is 1.
void PlayEffect(Game& game, std::string_view name);

}  // namespace vordix
