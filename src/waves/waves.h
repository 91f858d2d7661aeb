// Levels, enemy waves and bonus items.
#pragma once

#include "core/game.h"

namespace vordix {

void CheckLevel(Game& game);
void BonusItem(Game& game);

}  // namespace vordix
