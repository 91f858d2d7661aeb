/*
 * Scales parts of the 320x200 screen into window memory without blending. FirstCovered sets the
 * edges of each block, so neighbouring blocks meet with no gap or overlap. PaintRows draws one
 * window row for a screen row and copies it downwards.
 */
#include "platform/sdl/picture_rows.h"

#include <cstring>

namespace vordix {

// Rounds index * size / screenSize up: in a picture 480 high, screen row 1 starts at (480 + 199) /
// 200 = 3, so row 0 fills window rows 0 to 2.
int FirstCovered(int index, int screenSize, int size) {
  return static_cast<int>((static_cast<long long>(index) * size + screenSize - 1) / screenSize);
}

void PaintRows(const ScreenPixels& screen, const std::array<std::uint32_t, 256>& colours, const PictureRect& fit,
               std::uint32_t* pixels, int pitch, int first, int end, const RowColumns* columns) {
  if (fit.width <= 0 || fit.height <= 0) return;
  // The first window column of each screen column, and one past the last.
  std::array<int, kScreenWidth + 1> starts{};
  for (int x = 0; x <= kScreenWidth; ++x)
    starts[static_cast<std::size_t>(x)] = FirstCovered(x, kScreenWidth, fit.width);
  auto* base = reinterpret_cast<std::uint8_t*>(pixels);
  // `pitch` counts bytes, so the step is taken before the cast to pixels.
  const auto rowAt = [&](int windowRow) {
    return reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(windowRow) * pitch) + fit.x;
  };
  for (int y = first; y < end; ++y) {
    const int top = fit.y + FirstCovered(y, kScreenHeight, fit.height);
    const int bottom = fit.y + FirstCovered(y + 1, kScreenHeight, fit.height);
    const ChangedColumns row = columns != nullptr ? (*columns)[static_cast<std::size_t>(y)] : ChangedColumns{};
    // In a picture 100 high, screen rows 1 and 2 both start at 1, so row 1 covers nothing.
    if (top >= bottom || row.first >= row.end) continue;
    const int left = starts[static_cast<std::size_t>(row.first)];
    const int right = starts[static_cast<std::size_t>(row.end)];
    std::uint32_t* out = rowAt(top) + left;
    const std::uint8_t* in = screen.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = row.first; x < row.end; ++x) {
      const std::uint32_t value = colours[in[x]];
      for (int n = starts[static_cast<std::size_t>(x) + 1] - starts[static_cast<std::size_t>(x)]; n > 0; --n) {
        *out++ = value;
      }
    }
    const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    for (int r = top + 1; r < bottom; ++r) std::memcpy(rowAt(r) + left, rowAt(top) + left, bytes);
  }
}

}  // namespace vordix
