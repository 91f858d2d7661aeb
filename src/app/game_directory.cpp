#include "app/game_directory.h"

#include <system_error>

namespace vordix {

// The game runs in the current directory, as it always did.
void PrepareGameDirectory(Platform& platform, const Options&) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  platform.directory = error ? std::filesystem::path(".") : here;
}

}  // namespace vordix
