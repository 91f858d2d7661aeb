/*
 * Recognises text on the screen by comparing the pixels of a cell with a table of all 256 glyphs,
 * which is drawn once through the platform's own text output. ReadCell turns a cell into a shape
 * and a colour, and the character and colour queries build on it. Rows and columns count from 1,
 * pixels from 0.
 */
#include "support/text_cells.h"

#include <array>
#include <memory>

#include "platform/headless_backend.h"

namespace vordix::testing {
namespace {

using Glyph = std::array<bool, 64>;

// Every glyph of the font, drawn once on a scratch screen.
const std::array<Glyph, 256>& Glyphs() {
  // Built on the first call and kept, so later lookups cost no drawing.
  static const std::array<Glyph, 256> glyphs = [] {
    std::array<Glyph, 256> all{};
    Platform scratch(std::make_unique<HeadlessBackend>());
    scratch.SetGraphicsMode();
    scratch.SetTextColour(1);
    for (int code = 0; code < 256; ++code) {
      scratch.MoveCursor(1, 1);
      // Each glyph is printed over the one before without clearing, so the table relies on a print
      // replacing all 64 pixels.
      scratch.PrintTextInline(std::string(1, static_cast<char>(code)));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) all[code][y * 8 + x] = scratch.Pixel(x, y) != 0;
      }
    }
    return all;
  }();
  return glyphs;
}

// The cell's glyph shape and colour; false when it holds more than one
// non-zero colour.
bool ReadCell(const Platform& platform, int row, int column, Glyph& shape, int& colour) {
  colour = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Row 2, column 3 covers x 16 to 23 and y 8 to 15.
      const int value = platform.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      shape[y * 8 + x] = value != 0;
      if (value == 0) continue;
      // The shape is only partly filled at this point, so callers must not use it after false.
      if (colour != 0 && colour != value) return false;
      colour = value;
    }
  }
  return true;
}

}  // namespace

char CellCharacter(const Platform& platform, int row, int column) {
  Glyph shape{};
  int colour = 0;
  if (!ReadCell(platform, row, column, shape, colour)) return '?';
  // Checked before the search, so any glyph without pixels reads as a space rather than as its own
  // code.
  if (colour == 0) return ' ';
  const auto& glyphs = Glyphs();
  // The lowest code wins when several glyphs look the same.
  for (int code = 1; code < 256; ++code) {
    if (glyphs[code] == shape) return static_cast<char>(code);
  }
  return '?';
}

int CellColour(const Platform& platform, int row, int column) {
  Glyph shape{};
  int colour = 0;
  return ReadCell(platform, row, column, shape, colour) ? colour : -1;
}

std::string RowText(const Platform& platform, int row, int column, int length) {
  std::string text;
  // Stops at the right edge, so the text can be shorter than the length asked for.
  for (int c = column; c < column + length && c <= kTextColumns; ++c) text += CellCharacter(platform, row, c);
  return text;
}

bool ShowsText(const Platform& platform, int row, int column, std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (CellCharacter(platform, row, c) != text[i]) return false;
    // A space has no pixels and so no colour to compare; its cell only has to be empty.
    if (text[i] != ' ' && CellColour(platform, row, c) != colour) return false;
  }
  return true;
}

bool CellEmpty(const Platform& platform, int row, int column) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (platform.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y) != 0) return false;
    }
  }
  return true;
}

}  // namespace vordix::testing
