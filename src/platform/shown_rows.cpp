/*
 * Compares each new screen with a stored copy, row by row, and reports what must be drawn again.
 * Update marks the rows and, when asked, their columns, and stores the new picture;
 * ForEachChangedSpan joins marked rows into runs. Before the first Update and after Forget the
 * stored copy does not count, so every row is marked.
 */
#include "platform/shown_rows.h"

#include <cstring>

namespace vordix {
namespace {

// Of two rows known to differ: from the first pixel that differs to one past
// the last, looked at eight pixels at a time.
ChangedColumns Differing(const std::uint8_t* a, const std::uint8_t* b) {
  constexpr int kWord = 8;
  const auto sameWord = [&](int x) {
    std::uint64_t left = 0, right = 0;
    std::memcpy(&left, a + x, kWord);
    std::memcpy(&right, b + x, kWord);
    return left == right;
  };
  // Equal rows would send these loops past the row's end. Rows that differ just at pixels 10 and
  // 20 give a first of 8, then 10, and an end of 24, then 21.
  int first = 0;
  while (sameWord(first)) first += kWord;
  while (a[first] == b[first]) ++first;
  int end = kScreenWidth;
  while (sameWord(end - kWord)) end -= kWord;
  while (a[end - 1] == b[end - 1]) --end;
  return {first, end};
}

}  // namespace

bool ShownRows::Update(const ScreenPixels& screen, const ScreenPalette& palette,
                       std::array<bool, kScreenHeight>& changed, bool& paletteChanged, RowColumns* columns) {
  static_assert(kScreenWidth % 8 == 0, "rows are compared eight pixels at a time");
  paletteChanged = !known_ || palette != palette_;
  bool any = false;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
    const bool rowChanged = paletteChanged || std::memcmp(screen.data() + at, screen_.data() + at, kScreenWidth) != 0;
    if (columns != nullptr) {
      ChangedColumns& row = (*columns)[static_cast<std::size_t>(y)];
      if (!rowChanged) {
        row = {0, 0};
      } else {
        // After a palette change the two rows may hold equal pixels, which Differing cannot take;
        // the default columns span the row. This also has to come before the copy below, which
        // makes the rows equal.
        row = paletteChanged ? ChangedColumns{} : Differing(screen.data() + at, screen_.data() + at);
      }
    }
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
    // Rows 3, 4 and 7 give (3, 5) and (7, 8).
    span(y, end);
    y = end;
  }
}

}  // namespace vordix
