// The screen and palette last shown, to find the rows that changed since: a
// frame then costs what moved on the screen, not the size of the picture.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace vordix {

using ScreenPixels = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;
using ScreenPalette = std::array<std::uint8_t, 768>;

// The columns [first, end) of a screen row that changed: from its first
// pixel that differs to its last.
struct ChangedColumns {
  int first = 0;
  int end = kScreenWidth;
};
using RowColumns = std::array<ChangedColumns, kScreenHeight>;

// Keeps the screen and palette last shown and finds the rows that differ.
class ShownRows {
 public:
  // Marks in `changed` every row that differs from the screen last shown
  // (every row when the palette changed, or after Forget) and remembers this
  // one. True when any row changed; `paletteChanged` says whether the colours
  // must be worked out again. With `columns`, also the columns of each row
  // that differ (none for a row that did not change, the whole row when every
  // row is marked).
  bool Update(const ScreenPixels& screen, const ScreenPalette& palette, std::array<bool, kScreenHeight>& changed,
              bool& paletteChanged, RowColumns* columns = nullptr);
  // The next Update marks every row.
  void Forget() { known_ = false; }

 private:
  ScreenPixels screen_{};
  ScreenPalette palette_{};
  bool known_ = false;
};

// Calls `span(first, end)` for each run of changed rows [first, end).
void ForEachChangedSpan(const std::array<bool, kScreenHeight>& changed, const std::function<void(int, int)>& span);

}  // namespace vordix
