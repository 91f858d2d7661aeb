// The key script a window replays (--keys without --headless).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/headless_backend.h"

namespace vordix {

// The entries of the script FILE; on a bad file, nothing and `error` says why.
std::optional<std::vector<ScriptEntry>> LoadReplayScript(const std::string& path, std::string& error);

}  // namespace vordix
