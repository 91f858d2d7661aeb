// What the window itself shows over the game's picture: the dimmed screen of
// a game held while the window is away, the controls card, and short notes
// such as the volume. Drawn in the game's own 8x8 font at the screen's
// 320x200, as ARGB pixels whose alpha lets the game's picture through.
#pragma once

#include <string_view>

#include "platform/overlay.h"

namespace vordix {

using WindowOverlay = Overlay;

// The whole screen dimmed, "Click to continue" in its centre.
void DrawHeldOverlay(WindowOverlay& overlay);
// The controls card: every key of the game and of the window, over the
// dimmed screen.
void DrawControlsOverlay(WindowOverlay& overlay);
// A short note of one or two lines ("\n" between them) at the bottom right,
// on a dark box, on the two text rows under the lives (so that no status
// line is covered); the rest of the overlay is left as it is. Each line is
// cut to the screen's width, keeping its end.
void DrawNoteOverlay(WindowOverlay& overlay, std::string_view text);

}  // namespace vordix
