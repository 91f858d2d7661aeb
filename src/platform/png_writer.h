// The screen as a PNG, colours from the 6-bit palette: at its own 320x200,
// or scaled to the size a player sees it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vordix {

// Writes the indexed screen through the palette (256 x r, g, b, 6-bit). Returns
// false (and sets `error`) when the file cannot be written.
bool WriteScreenPng(const std::string& path, const std::array<std::uint8_t, 64000>& screen,
                    const std::array<std::uint8_t, 768>& palette, std::string& error);

// Sides of a scaled picture are kept within 1..this.
constexpr int kLargestScaledSide = 8192;

// The same screen at width x height pixels, each taken from the screen pixel
// under it (nearest: sharp pixels); 320x200 gives WriteScreenPng's file.
bool WriteScaledScreenPng(const std::string& path, const std::array<std::uint8_t, 64000>& screen,
                          const std::array<std::uint8_t, 768>& palette, int width, int height, std::string& error);

}  // namespace vordix
