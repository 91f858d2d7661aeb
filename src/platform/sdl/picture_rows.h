// The screen painted into window pixels one row at a time, and only the rows
// that changed, from the first pixel that changed to the last (shown_rows.h):
// what a frame costs then follows what moved on the screen, not the size of
// the window.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sdl/picture_layout.h"
#include "platform/shown_rows.h"

namespace vordix {

// The first window row (or column) of screen row `y` (column `x`) in a
// picture `size` window pixels high (wide): screen row y covers window rows
// [FirstCovered(y), FirstCovered(y + 1)), so that window row r shows screen
// row r * 200 / height.
int FirstCovered(int index, int screenSize, int size);

// Paints screen rows [first, end) into 32-bit window pixels, each screen
// pixel as the block of window pixels it covers in `fit` (window
// coordinates; `pixels` is the window's top-left pixel, `pitch` bytes per
// window row). `colours` maps colour indexes to window pixel values. With
// `columns`, only the columns of each row that it names are painted (none
// of a row it gives no columns).
void PaintRows(const ScreenPixels& screen, const std::array<std::uint32_t, 256>& colours, const PictureRect& fit,
               std::uint32_t* pixels, int pitch, int first, int end, const RowColumns* columns = nullptr);

}  // namespace vordix
