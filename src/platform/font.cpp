/*
 * Turns the text art into bitmaps, and those into row masks, in one table that the first call of
 * either accessor builds. Later calls return references into that same table. A code without art
 * stays blank in both forms.
 */
#include "platform/font.h"

#include <cstring>

namespace vordix {
namespace {

GlyphBits ToBits(const GlyphArt& art) {
  GlyphBits bits{};
  for (int row = 0; row < 8; ++row) {
    const char* line = art.rows[row];
    for (int column = 0; column < 8 && line[column] != '\0'; ++column) {
      // A '#' in column 2 sets 0x80 >> 2 = 0x20.
      if (line[column] == '#') bits[row] |= static_cast<std::uint8_t>(0x80 >> column);
    }
  }
  return bits;
}

GlyphRowMasks ToMasks(const GlyphBits& bits) {
  GlyphRowMasks masks{};
  for (int row = 0; row < 8; ++row) {
    std::uint8_t bytes[8]{};
    for (int column = 0; column < 8; ++column) {
      if (bits[row] & (0x80 >> column)) bytes[column] = 0xFF;
    }
    // Copying in memory order keeps the leftmost pixel first whatever the machine's byte order.
    std::memcpy(&masks[row], bytes, sizeof bytes);
  }
  return masks;
}

struct Font {
  std::array<GlyphBits, 256> glyphs{};
  std::array<GlyphRowMasks, 256> masks{};

  Font() {
    for (const GlyphArt& art : FontArt()) glyphs[art.code] = ToBits(art);
    for (std::size_t code = 0; code < glyphs.size(); ++code) masks[code] = ToMasks(glyphs[code]);
  }
};

const Font& TheFont() {
  static const Font font;
  return font;
}

}  // namespace

const GlyphBits& Glyph(unsigned char code) { return TheFont().glyphs[code]; }

const std::array<GlyphRowMasks, 256>& GlyphMaskTable() { return TheFont().masks; }

}  // namespace vordix
