// The screen painted into window pixels one row at a time, and only the rows
// that changed: what a frame costs then follows what moved on the screen, not
// the size of the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/platform.h"
#include "platform/sdl/picture_layout.h"

namespace vordix {

using ScreenPixels = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;
using ScreenPalette = std::array<std::uint8_t, 768>;

// Keeps the screen and palette last shown and finds the rows that differ.
class ShownRows {
 public:
  // Marks in `changed` every row that differs from the screen last shown
  // (every row when the palette changed, or after Forget) and remembers this
  // one. True when any row changed; `paletteChanged` says whether the colours
  // must be worked out again.
  bool Update(const ScreenPixels& screen, const ScreenPalette& palette, std::array<bool, kScreenHeight>& changed,
              bool& paletteChanged);
  // The next Update marks every row.
  void Forget() { known_ = false; }

 private:
  ScreenPixels screen_{};
  ScreenPalette palette_{};
  bool known_ = false;
};

// Calls `span(first, end)` for each run of changed rows [first, end).
void ForEachChangedSpan(const std::array<bool, kScreenHeight>& changed, const std::function<void(int, int)>& span);

// The first window row (or column) of screen row `y` (column `x`) in a
// picture `size` window pixels high (wide): screen row y covers window rows
// [FirstCovered(y), FirstCovered(y + 1)), so that window row r shows screen
// row r * 200 / height.
int FirstCovered(int index, int screenSize, int size);

// Paints screen rows [first, end) into 32-bit window pixels, each screen
// pixel as the block of window pixels it covers in `fit` (window
// coordinates; `pixels` is the window's top-left pixel, `pitch` bytes per
// window row). `colours` maps colour indexes to window pixel values.
void PaintRows(const ScreenPixels& screen, const std::array<std::uint32_t, 256>& colours, const PictureRect& fit,
               std::uint32_t* pixels, int pitch, int first, int end);

}  // namespace vordix
