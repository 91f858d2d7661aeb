// Where the game keeps its files (pictures and the high-score table).
#pragma once

#include "app/options.h"
#include "platform/platform.h"

namespace vordix {

// Sets Platform::directory before the game starts: the player's data folder
// or the starting directory in a window, always the starting directory when
// headless.
void PrepareGameDirectory(Platform& platform, const Options& options);

}  // namespace vordix
