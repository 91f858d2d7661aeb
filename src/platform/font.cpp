#include "platform/font.h"

namespace vordix {
namespace {

GlyphBits ToBits(const GlyphArt& art) {
  GlyphBits bits{};
  for (int row = 0; row < 8; ++row) {
    const char* line = art.rows[row];
    for (int column = 0; column < 8 && line[column] != '\0'; ++column) {
      if (line[column] == '#') bits[row] |= static_cast<std::uint8_t>(0x80 >> column);
    }
  }
  return bits;
}

struct Font {
  std::array<GlyphBits, 256> glyphs{};
  std::array<bool, 256> own{};

  Font() {
    glyphs.fill(ToBits(PlaceholderArt()));
    for (const GlyphArt& art : FontArt()) {
      glyphs[art.code] = ToBits(art);
      own[art.code] = true;
    }
  }
};

const Font& TheFont() {
  static const Font font;
  return font;
}

}  // namespace

const GlyphBits& Glyph(unsigned char code) { return TheFont().glyphs[code]; }

bool HasOwnGlyph(unsigned char code) { return TheFont().own[code]; }

}  // namespace vordix
