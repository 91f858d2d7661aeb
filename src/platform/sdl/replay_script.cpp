/*
 * Refuses every script without opening it, and names the path in `error`.
 */
#include "platform/sdl/replay_script.h"

namespace vordix {

std::optional<std::vector<ScriptEntry>> LoadReplayScript(const std::string& path, std::string& error) {
  error = "cannot replay " + path + " in a window yet";
  return std::nullopt;
}

}  // namespace vordix
