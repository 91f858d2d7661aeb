#include "platform/sdl/picture_layout.h"

#include <algorithm>

namespace vordix {

int IntegerRows(int columns) {
  // round(1.2 a), halves up, in whole numbers.
  return std::max(1, (columns * 12 + 5) / 10);
}

PictureRect FitPicture(int windowWidth, int windowHeight, bool integerScale) {
  PictureRect rect;
  if (windowWidth <= 0 || windowHeight <= 0) return rect;
  if (integerScale) {
    int columns = 0;
    for (int a = 1; 320 * a <= windowWidth && 200 * IntegerRows(a) <= windowHeight; ++a) columns = a;
    if (columns > 0) {
      rect.width = 320 * columns;
      rect.height = 200 * IntegerRows(columns);
    }
  }
  if (rect.width == 0) {
    // 4:3 from whichever side is the tighter fit.
    if (static_cast<long long>(windowWidth) * 3 <= static_cast<long long>(windowHeight) * 4) {
      rect.width = windowWidth;
      rect.height = std::max(1, windowWidth * 3 / 4);
    } else {
      rect.height = windowHeight;
      rect.width = std::max(1, windowHeight * 4 / 3);
    }
  }
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

void WindowSizeForScale(int scale, bool integerScale, int desktopWidth, int desktopHeight, int& width, int& height) {
  const auto rows = [integerScale](int n) { return integerScale ? 200 * IntegerRows(n) : 240 * n; };
  if (scale <= 0) {
    // Nine tenths of the desktop leaves room for panels and the title bar.
    scale = 1;
    while (320 * (scale + 1) * 10 <= desktopWidth * 9 && rows(scale + 1) * 10 <= desktopHeight * 9) ++scale;
  } else if (desktopWidth > 0 && desktopHeight > 0) {
    // A window larger than the desktop could not be seen whole, nor moved
    // or resized by its edges: the largest size asked for that fits.
    scale = std::min(scale, 64);
    while (scale > 1 && (320 * scale > desktopWidth || rows(scale) > desktopHeight)) --scale;
  }
  width = 320 * scale;
  height = rows(scale);
}

}  // namespace vordix
