#include "platform/sdl/picture_rows.h"

#include <cstring>

namespace vordix {

bool ShownRows::Update(const ScreenPixels& screen, const ScreenPalette& palette,
                       std::array<bool, kScreenHeight>& changed, bool& paletteChanged) {
  paletteChanged = !known_ || palette != palette_;
  bool any = false;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
    const bool rowChanged = paletteChanged || std::memcmp(screen.data() + at, screen_.data() + at, kScreenWidth) != 0;
    changed[static_cast<std::size_t>(y)] = rowChanged;
    if (rowChanged) std::memcpy(screen_.data() + at, screen.data() + at, kScreenWidth);
    any = any || rowChanged;
  }
  palette_ = palette;
  known_ = true;
  return any;
}

void ForEachChangedSpan(const std::array<bool, kScreenHeight>& changed, const std::function<void(int, int)>& span) {
  for (int y = 0; y < kScreenHeight;) {
    if (!changed[static_cast<std::size_t>(y)]) {
      ++y;
      continue;
    }
    int end = y + 1;
    while (end < kScreenHeight && changed[static_cast<std::size_t>(end)]) ++end;
    span(y, end);
    y = end;
  }
}

int FirstCovered(int index, int screenSize, int size) {
  return static_cast<int>((static_cast<long long>(index) * size + screenSize - 1) / screenSize);
}

void PaintRows(const ScreenPixels& screen, const std::array<std::uint32_t, 256>& colours, const PictureRect& fit,
               std::uint32_t* pixels, int pitch, int first, int end) {
  if (fit.width <= 0 || fit.height <= 0) return;
  // How many window columns each screen column covers.
  std::array<int, kScreenWidth> widths{};
  for (int x = 0; x < kScreenWidth; ++x) {
    widths[static_cast<std::size_t>(x)] =
        FirstCovered(x + 1, kScreenWidth, fit.width) - FirstCovered(x, kScreenWidth, fit.width);
  }
  auto* base = reinterpret_cast<std::uint8_t*>(pixels);
  const auto rowAt = [&](int windowRow) {
    return reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(windowRow) * pitch) + fit.x;
  };
  for (int y = first; y < end; ++y) {
    const int top = fit.y + FirstCovered(y, kScreenHeight, fit.height);
    const int bottom = fit.y + FirstCovered(y + 1, kScreenHeight, fit.height);
    if (top >= bottom) continue;
    std::uint32_t* out = rowAt(top);
    const std::uint8_t* in = screen.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t value = colours[in[x]];
      for (int n = widths[static_cast<std::size_t>(x)]; n > 0; --n) *out++ = value;
    }
    const std::size_t bytes = static_cast<std::size_t>(fit.width) * sizeof(std::uint32_t);
    for (int r = top + 1; r < bottom; ++r) std::memcpy(rowAt(r), rowAt(top), bytes);
  }
}

}  // namespace vordix
