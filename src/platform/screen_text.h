// Reading text back from the screen, for tests and tools: each cell is
// matched against the font.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vordix {

// The characters in `length` cells from (row, column) on the same row. A cell
// whose lit pixels (any colour but 0) form a glyph gives that glyph's code (a
// blank for an empty cell, printable ASCII before other codes); any other
// cell gives character code 0.
std::string TextAt(const Platform& platform, int row, int column, int length);
// The colour of the first lit pixel of the cell, or 0 when it has none.
int CellColour(const Platform& platform, int row, int column);

}  // namespace vordix
