// Shows a picture file (GIF layout, "mgf" signature) and loads its colours.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace vordix {

// Opens the file `name` (".GIF" added to a name without a dot) and shows it.
void LoadPicture(Platform& platform, std::string_view name, float delay);

// Shows a picture file already in memory: everything LoadPicture does once
// the file is found.
void ShowPicture(Platform& platform, std::span<const std::uint8_t> file, float delay);

}  // namespace vordix
