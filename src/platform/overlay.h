// What a window or a page shows over the game's picture (a note, a card, the
// pad's letter picker), never part of the game's screen: 320x200 ARGB
// pixels whose alpha lets the picture through, drawn in the game's 8x8 font.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vordix {

constexpr int kOverlayWidth = 320;
constexpr int kOverlayHeight = 200;
using Overlay = std::array<std::uint32_t, kOverlayWidth * kOverlayHeight>;

namespace overlay_colour {
inline constexpr std::uint32_t kClear = 0x00000000u;
inline constexpr std::uint32_t kDim = 0xB0000000u;  // black, two thirds opaque
inline constexpr std::uint32_t kBox = 0xE0000000u;
inline constexpr std::uint32_t kInk = 0xFFFFFFFFu;
inline constexpr std::uint32_t kShadow = 0xFF000000u;
inline constexpr std::uint32_t kKey = 0xFFF4D35Eu;     // a key's name on a card
inline constexpr std::uint32_t kChoice = 0xFF3A64C8u;  // the picker's chosen cell
}  // namespace overlay_colour

// Fills the rectangle from (x1, y1) up to but not including (x2, y2),
// clipped to the overlay.
void FillOverlay(Overlay& overlay, int x1, int y1, int x2, int y2, std::uint32_t colour);
// Writes the text (character codes of the PC) with its top left at
// (left, top); pixels off the overlay are left out.
void OverlayText(Overlay& overlay, int left, int top, std::string_view text, std::uint32_t colour);
inline int OverlayTextWidth(std::string_view text) { return static_cast<int>(text.size()) * 8; }

}  // namespace vordix
