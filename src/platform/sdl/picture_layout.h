// Where the 320x200 picture goes in the window. The original screen showed
// those pixels at the 4:3 shape of a monitor, so each pixel is 1.2 times as
// tall as it is wide.
#pragma once

namespace vordix {

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 picture that fits the window, centred (letterboxed).
// With `integerScale` every screen pixel becomes a block of a x b window
// pixels, a and b whole numbers with b / a as near to 1.2 as they come
// (1x1, 2x2, 3x4, 4x5, 5x6, ...), so all pixels have one size and one shape.
PictureRect FitPicture(int windowWidth, int windowHeight, bool integerScale);

// The window size for --scale N: N times 320x240, or with `integerScale`
// the picture of N columns per pixel (320N x 200 IntegerRows(N)). For N = 0,
// the largest such size that fits in the given desktop area with a margin.
// A size larger than the desktop area is brought down to the largest step
// that fits (never below one).
void WindowSizeForScale(int scale, bool integerScale, int desktopWidth, int desktopHeight, int& width, int& height);

// The rows of a pixel block for a columns in integer scaling.
int IntegerRows(int columns);

}  // namespace vordix
