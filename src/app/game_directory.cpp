#include "app/game_directory.h"

#include <cstdio>
#include <string>

#include "app/data_directory.h"

namespace vordix {

// Started where the game's files are, the game runs there, as it always
// did; anywhere else it runs in the player's data folder (see
// data_directory.h).
void PrepareGameDirectory(Platform& platform, const Options&) {
  std::string warning;
  platform.directory = ChooseGameDirectory(ThisProcessDirectorySettings(), warning);
  if (!warning.empty()) std::fprintf(stderr, "vordix: %s\n", warning.c_str());
}

}  // namespace vordix
