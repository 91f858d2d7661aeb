#include "app/game_directory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
  bool forThisRun = false;
  platform.directory = ChooseGameDirectory(settings, warning, &forThisRun);
  if (!warning.empty()) std::fprintf(stderr, "vordix: %s\n", warning.c_str());
  // A folder made for this run alone goes when the run ends (however the
  // program leaves, short of being killed).
  static std::filesystem::path runFolder;
  if (forThisRun && runFolder.empty()) {
    runFolder = platform.directory;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(runFolder, ignored);
    });
  }
}

}  // namespace vordix
