/*
 * Builds the window backend, and drops it again when its constructor left a message in `error`.
 */
#include "platform/sdl/sdl_backend.h"

#include "platform/sdl/sdl_window_backend.h"

namespace vordix {

std::unique_ptr<Backend> MakeSdlBackend(const WindowSettings& settings, std::string& error) {
  // An old message would pass for a failure below.
  error.clear();
  auto backend = std::make_unique<SdlWindowBackend>(settings, error);
  if (!error.empty()) return nullptr;
  return backend;
}

}  // namespace vordix
