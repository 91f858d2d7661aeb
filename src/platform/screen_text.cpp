/*
 * Turns screen pixels back into characters by rebuilding each 8x8 cell as a bitmap and looking it
 * up in a map made once from the font. Rows and columns count from 1, and cells off the text grid
 * are answered without touching the pixels.
 */
#include "platform/screen_text.h"

#include <map>

#include "platform/font.h"

namespace vordix {
namespace {

// Glyph bitmaps to their codes; the first code drawn with a bitmap wins, so
// the blank cell reads as a space (32) rather than code 0 or 255.
const std::map<GlyphBits, unsigned char>& CodesByBits() {
  static const std::map<GlyphBits, unsigned char> codes = [] {
    std::map<GlyphBits, unsigned char> map;
    // Runs 32 to 255, then 0 to 31 by the modulo; emplace keeps the entry already there.
    for (int code = 32; code < 256 + 32; ++code) {
      const auto byte = static_cast<unsigned char>(code % 256);
      map.emplace(Glyph(byte), byte);
    }
    return map;
  }();
  return codes;
}

bool OnGrid(int row, int column) { return row >= 1 && row <= kTextRows && column >= 1 && column <= kTextColumns; }

}  // namespace

std::string TextAt(const Platform& platform, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i, ++column) {
    if (!OnGrid(row, column)) {
      text += '\0';
      // The column still advances, so the result has `length` characters: four cells from column
      // 39 end in two zero codes.
      continue;
    }
    GlyphBits bits{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (platform.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y) != 0)
          bits[y] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    const auto found = CodesByBits().find(bits);
    text += found == CodesByBits().end() ? '\0' : static_cast<char>(found->second);
  }
  return text;
}

int CellColour(const Platform& platform, int row, int column) {
  if (!OnGrid(row, column)) return 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int colour = platform.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      if (colour != 0) return colour;
    }
  }
  return 0;
}

}  // namespace vordix
