#include "platform/shown_rows.h"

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

}  // namespace vordix
