// The screen as 320x200 pixels of four bytes each (red, green, blue, opaque),
// as a page's canvas takes them, kept up to date one changed row at a time:
// the colours are worked out again only when the palette changes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/shown_rows.h"

namespace vordix {

class RgbaPicture {
 public:
  // Brings the pixels up to the screen and palette. False when nothing
  // changed; else [first, end) are the rows that did (with the unchanged
  // rows between the first and last changed ones).
  bool Update(const ScreenPixels& screen, const ScreenPalette& palette, int& first, int& end);
  // 320 x 200 pixels, row by row, each red, green, blue, 255 in that order.
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }

 private:
  ShownRows shown_;
  std::array<bool, kScreenHeight> changed_{};
  std::array<std::array<std::uint8_t, 4>, 256> colours_{};
  std::array<std::array<std::uint8_t, 4>, kScreenWidth * kScreenHeight> pixels_{};
};

}  // namespace vordix
