// Writes a picture in the game's picture-file layout: GIF with the signature
// "mgf", one global colour table, one image, LZW-compressed.
#pragma once

#include <cstdint>
#include <vector>

#include "art_file.h"

namespace vordix::tools {

std::vector<std::uint8_t> EncodePicture(const ArtPicture& picture);

}  // namespace vordix::tools
