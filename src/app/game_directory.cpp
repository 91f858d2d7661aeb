#include "app/game_directory.h"

#include <cstdio>
#include <string>

#include "app/data_directory.h"

namespace vordix {

// Started where the game's files are, the game runs there, as it always
// did; anywhere else it runs in the player's data folder (see
// data_directory.h). A headless run, made by a test or a tool, always runs
// where it was started and never reads or changes the player's own files:
// without the files there it says so as the game always did ("File Not
// Found").
void PrepareGameDirectory(Platform& platform, const Options& options) {
  const DirectorySettings settings = ThisProcessDirectorySettings();
  if (options.headless) {
    platform.directory = settings.current;
    return;
  }
  std::string warning;
  platform.directory = ChooseGameDirectory(settings, warning);
  if (!warning.empty()) std::fprintf(stderr, "vordix: %s\n", warning.c_str());
}

}  // namespace vordix
