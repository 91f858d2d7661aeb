// A fatal error shown on the game's own screen, as the PC showed it, for a
// player who has no terminal to read it in.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "platform/program_end.h"

namespace vordix {

// Writes the message and its detail on the text layer from the next row of
// the cursor on (in the brightest colour of the palette in force, so it
// reads on any picture), then waits for a key; a closed window ends the
// wait too. Keys typed before the error do not count.
void ShowErrorAndWait(Platform& platform, const ProgramEnd& end);

// A blank row, "Press a key to quit.", and the wait for a key typed after
// it; a closed window (or a replayed session out of keys) ends it too.
void WaitForKeyToQuit(Platform& platform);

// Writes the text in rows of the text layer from the cursor on, breaking a
// long one after its last blank or '/' that fits (a path breaks between its
// folders).
void PrintWrapped(Platform& platform, std::string_view text);

// The palette entry (1..255) that shows brightest, the first of equals.
int BrightestColour(const Platform& platform);

}  // namespace vordix
