// The screen as a 320x200 PNG, colours from the 6-bit palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vordix {

// Writes the indexed screen through the palette (256 x r, g, b, 6-bit). Returns
// false (and sets `error`) when the file cannot be written.
bool WriteScreenPng(const std::string& path, const std::array<std::uint8_t, 64000>& screen,
                    const std::array<std::uint8_t, 768>& palette, std::string& error);

}  // namespace vordix
