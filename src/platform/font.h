// The text layer's 8x8 font. The glyphs are drawn as text art in font_art.cpp
// ('#' a lit pixel, '.' a dark one) and turned into bitmaps the first time a
// glyph is asked for, together with the row masks the text layer paints with.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vordix {

// One glyph as drawn: eight rows of eight characters, top row first.
struct GlyphArt {
  unsigned char code;
  const char* rows[8];
};

// The glyphs of all 256 character codes, each drawn once, in code order.
std::span<const GlyphArt> FontArt();

// Eight rows, top first; bit 7 is the leftmost pixel of a row.
using GlyphBits = std::array<std::uint8_t, 8>;

// The bitmap of a character code.
const GlyphBits& Glyph(unsigned char code);

// A glyph row as the eight screen bytes it covers, leftmost first: 0xFF where
// the pixel is lit, 0 where it is dark. ANDed with a colour repeated in every
// byte it is the row as painted.
using GlyphRowMasks = std::array<std::uint64_t, 8>;
// The row masks of every code, indexed by code; built with the bitmaps.
const std::array<GlyphRowMasks, 256>& GlyphMaskTable();

}  // namespace vordix
