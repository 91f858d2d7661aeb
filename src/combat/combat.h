// The sixteen shot slots, firing, the combat update.
#pragma once

#include <string_view>

#include "core/game.h"

namespace vordix {

// "1": the player fires; "2".."7": that enemy kind fires; "Genel": one combat
// update. Anything else does nothing.
void Combat(Game& game, std::string_view command);

}  // namespace vordix
