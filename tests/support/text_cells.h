// Reading the text layer back off the screen: which character and colour a
// cell shows, found by comparing its pixels with every glyph of the font.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vordix::testing {

// The character a cell shows ('?' when its pixels are no glyph in one
// colour, ' ' for an empty cell).
char CellCharacter(const Platform& platform, int row, int column);
// The colour of a cell's glyph; 0 when the cell is empty, -1 when its pixels
// are not one glyph in one colour on colour 0.
int CellColour(const Platform& platform, int row, int column);
// `length` cells of a row from `column`, as text.
std::string RowText(const Platform& platform, int row, int column = 1, int length = kTextColumns);
// True when every cell from (row, column) on shows `text` in `colour`.
bool ShowsText(const Platform& platform, int row, int column, std::string_view text, int colour);
// True when every pixel of the cell is colour 0.
bool CellEmpty(const Platform& platform, int row, int column);

}  // namespace vordix::testing
