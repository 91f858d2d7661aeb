// Shows a picture file (GIF layout, "mgf" signature) and loads its colours.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace vordix {

void LoadPicture(Platform& platform, std::string_view name, float delay);

}  // namespace vordix
