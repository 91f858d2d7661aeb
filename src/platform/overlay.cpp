/*
 * Draws filled rectangles and 8x8 text into an overlay by overwriting its pixels, alpha included,
 * with no blending; both functions clip, so positions may lie partly or wholly outside.
 */
#include "platform/overlay.h"

#include <algorithm>
#include <cstddef>

#include "platform/font.h"

namespace vordix {

void FillOverlay(Overlay& overlay, int x1, int y1, int x2, int y2, std::uint32_t colour) {
  for (int y = std::max(y1, 0); y < std::min(y2, kOverlayHeight); ++y) {
    for (int x = std::max(x1, 0); x < std::min(x2, kOverlayWidth); ++x)
      overlay[static_cast<std::size_t>(y * kOverlayWidth + x)] = colour;
  }
}

void OverlayText(Overlay& overlay, int left, int top, std::string_view text, std::uint32_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, codes above 127 would turn negative where char is signed.
    const GlyphBits& glyph = Glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        // Bit 0x80 is the leftmost column; clear bits leave the pixel beneath untouched.
        if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) == 0) continue;
        const int x = left + static_cast<int>(i) * 8 + column;
        const int y = top + row;
        if (x >= 0 && x < kOverlayWidth && y >= 0 && y < kOverlayHeight)
          overlay[static_cast<std::size_t>(y * kOverlayWidth + x)] = colour;
      }
    }
  }
}

}  // namespace vordix
