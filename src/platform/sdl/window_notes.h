// What the window itself shows over the game's picture: the dimmed screen of
// a game held while the window is away, and short notes such as the volume.
// Drawn in the game's own 8x8 font at the screen's 320x200, as ARGB pixels
// whose alpha lets the game's picture through.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vordix {

using WindowOverlay = std::array<std::uint32_t, 320 * 200>;

// The whole screen dimmed, "Click to continue" in its centre.
void DrawHeldOverlay(WindowOverlay& overlay);
// A short note at the bottom right (clear of the status), on a dark box;
// the rest left clear.
void DrawNoteOverlay(WindowOverlay& overlay, std::string_view text);

}  // namespace vordix
