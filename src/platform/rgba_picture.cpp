/*
 * Keeps a four-byte-per-pixel copy of the indexed screen, redrawing just the row spans that the
 * shown-rows tracker reports as changed.
 */
#include "platform/rgba_picture.h"

#include "platform/palette_levels.h"

namespace vordix {

bool RgbaPicture::Update(const ScreenPixels& screen, const ScreenPalette& palette, int& first, int& end) {
  bool paletteChanged = false;
  if (!shown_.Update(screen, palette, changed_, paletteChanged)) return false;
  if (paletteChanged) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      colours_[i] = {EightBitLevel(palette[i * 3]), EightBitLevel(palette[i * 3 + 1]),
                     EightBitLevel(palette[i * 3 + 2]), 255};
    }
  }
  // Starts past the last row so that the first span lowers it; `end` takes the latest span's end,
  // which relies on spans coming top to bottom.
  first = kScreenHeight;
  end = 0;
  ForEachChangedSpan(changed_, [&](int from, int to) {
    for (std::size_t p = static_cast<std::size_t>(from) * kScreenWidth; p < static_cast<std::size_t>(to) * kScreenWidth;
         ++p)
      pixels_[p] = colours_[screen[p]];
    if (from < first) first = from;
    end = to;
  });
  return true;
}

}  // namespace vordix
