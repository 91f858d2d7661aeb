/*
 * Checks the 320 x 200 screen, the palette, the cursor and the image blocks of a Platform by
 * calling its drawing methods and then reading its public arrays directly. Coordinates are
 * singles, rounded with halves to even before they are used, so the rounding table comes first and
 * later cases build on it. Captured pixels go into an ImageBlock, a four-byte header followed by
 * the rows, and pasting reads them back from there. Drawing off the screen has two outcomes: boxes
 * are clipped and single pixels ignored, while capturing or pasting there throws ProgramEnd with a
 * message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "support/test_game.h"

namespace vordix {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own game and platform and
// nothing drawn carries over.
class Display : public ::testing::Test {
 protected:
  Platform& p() { return t.platform(); }
  // The message the program ends with, or "(none)".
  static std::string EndMessage(const std::function<void()>& action) {
    // Only ProgramEnd is turned into text; another exception passes through and fails the test.
    try {
      action();
    } catch (const ProgramEnd& end) { return end.message; }
    return "(none)";
  }
  // Pixels of the given colour on the whole screen.
  int Count(int colour) { return static_cast<int>(std::count(p().screen.begin(), p().screen.end(), colour)); }

  testing::TestGame t;
};

TEST(RoundHalfEven, RoundsHalvesToEven) {
  const struct {
    float value;
    int rounded;
  } cases[] = {{2.5f, 2},
               {3.5f, 4},
               {-2.5f, -2},
               {-3.5f, -4},
               {0.5f, 0},
               {1.5f, 2},
               {2.4999998f, 2},
               {2.5000002f, 3},
               {319.5f, 320},
               {-0.5f, 0},
               {7, 7},
               {-7, -7},
               {-0.0f, 0},
               {8388609.0f, 8388609},
               {999999936.0f, 999999936},
               {-999999936.0f, -999999936},
               {1e9f, 1000000000},
               {-1e9f, -1000000000},
               {3e9f, 1000000000},
               {-3e9f, -1000000000},
               {std::numeric_limits<float>::infinity(), 1 << 30},
               {-std::numeric_limits<float>::infinity(), -(1 << 30)}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST_F(Display, GraphicsModeStartsBlackWithTheDefaultPaletteOnce) {
  Platform fresh(std::make_unique<HeadlessBackend>());
  // Screen and cursor are spoiled first, so that the checks show the call itself sets them.
  fresh.screen.fill(5);
  fresh.cursorRow = 9;
  fresh.SetGraphicsMode();
  EXPECT_EQ(fresh.screen[0], 0);
  EXPECT_EQ(fresh.screen[kScreenWidth * kScreenHeight - 1], 0);
  EXPECT_EQ(fresh.palette, DefaultPalette());
  EXPECT_EQ(fresh.cursorRow, 1);
  // Entering it again changes nothing.
  fresh.PlotPixel(3, 3, 7);
  // The pixel and the palette byte are changed after the first call; both survive the second,
  // which therefore neither clears nor reloads.
  fresh.palette[0] = 63;
  fresh.SetGraphicsMode();
  EXPECT_EQ(fresh.Pixel(3, 3), 7);
  EXPECT_EQ(fresh.palette[0], 63);
}

TEST(DefaultPalette, HasTheTextColoursAndGreys) {
  const auto& palette = DefaultPalette();
  // Each row is an entry's number, then its red, green and blue from 0 to 63. An entry takes three
  // bytes, so entry 6 is bytes 18 to 20: 42, 21, 0.
  const std::uint8_t expected[][4] = {{0, 0, 0, 0},    {1, 0, 0, 42},    {4, 42, 0, 0},    {6, 42, 21, 0},
                                      {7, 42, 42, 42}, {8, 21, 21, 21},  {14, 63, 63, 21}, {15, 63, 63, 63},
                                      {16, 0, 0, 0},   {31, 63, 63, 63}, {32, 0, 0, 63},   {40, 63, 0, 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(palette[3 * e[0]], e[1]) << int{e[0]};
    EXPECT_EQ(palette[3 * e[0] + 1], e[2]) << int{e[0]};
    EXPECT_EQ(palette[3 * e[0] + 2], e[3]) << int{e[0]};
  }
  for (std::uint8_t value : palette) EXPECT_LE(value, 63);
}

TEST_F(Display, ClearScreenKeepsThePalette) {
  p().FillBox(0, 0, 319, 199, 4);
  // Byte 5 is the blue of entry 1, which is 42 by default, so a reloaded palette would show.
  p().palette[5] = 1;
  p().MoveCursor(10, 10);
  p().ClearScreen();
  EXPECT_EQ(Count(0), kScreenWidth * kScreenHeight);
  EXPECT_EQ(p().palette[5], 1);
  EXPECT_EQ(p().cursorRow, 1);
  EXPECT_EQ(p().cursorColumn, 1);
}

TEST_F(Display, CaptureAndPasteRoundTrip) {
  for (int y = 10; y <= 14; ++y) {
    // Each pixel of the 7 x 5 rectangle gets a value of its own, because y varies by less than 7.
    // The largest, 26 x 7 + 14 = 196, fits a byte.
    for (int x = 20; x <= 26; ++x) p().Pixel(x, y) = static_cast<std::uint8_t>(x * 7 + y);
  }
  ImageBlock block;
  p().CaptureImage(20, 10, 26, 14, block);
  ASSERT_EQ(block.bytes.size(), 4u + 7 * 5);
  EXPECT_EQ(block.bytes[0], 56);  // 8 x width, then the height, little-endian
  EXPECT_EQ(block.bytes[1], 0);
  EXPECT_EQ(block.bytes[2], 5);
  EXPECT_EQ(block.bytes[3], 0);
  EXPECT_EQ(block.Width(), 7);
  EXPECT_EQ(block.Height(), 5);
  EXPECT_EQ(block.bytes[4], 20 * 7 + 10);
  EXPECT_EQ(block.bytes.back(), 26 * 7 + 14);

  // The box is larger than the block, so the 9s just right of the paste and just below it show
  // that it stops at its edges.
  p().FillBox(200, 100, 210, 110, 9);
  p().PasteImage(200.5f, 100.5f, block);  // halves to even: (200, 100)
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(p().Pixel(200 + x, 100 + y), p().Pixel(20 + x, 10 + y));
  }
  EXPECT_EQ(p().Pixel(207, 100), 9);
  EXPECT_EQ(p().Pixel(200, 105), 9);

  // Colour 0 in a block overwrites too.
  ImageBlock black;
  // The corner at (0, 0) was never drawn on, so this block is all 0. Pasted over the copy, it must
  // turn (201, 101) from 158 to 0.
  p().CaptureImage(0, 0, 2, 2, black);
  p().PasteImage(200, 100, black);
  EXPECT_EQ(p().Pixel(201, 101), 0);

  // Corners given the other way round, and the whole screen.
  ImageBlock again;
  p().CaptureImage(26, 14, 20, 10, again);
  EXPECT_EQ(again.bytes, block.bytes);
  ImageBlock whole;
  p().CaptureImage(0, 0, 319, 199, whole);
  // 8 x 320 = 2560 does not fit one byte, so this width needs the header's second byte as well.
  EXPECT_EQ(whole.Width(), 320);
  p().PasteImage(0, 0, whole);
}

// Every width of block, pasted on a busy screen: exactly its rectangle
// changes, row by row as captured.
TEST_F(Display, PasteOfEveryWidthCopiesExactlyItsRectangle) {
  const struct {
    int x1, y1, x2, y2;  // captured
    int x, y;            // pasted at
  } cases[] = {{0, 0, 0, 0, 5, 5},     {3, 4, 5, 6, 100, 50},      {10, 0, 13, 20, 300, 10},   {10, 0, 14, 4, 315, 195},
               {7, 9, 13, 12, 0, 0},   {2, 2, 9, 22, 150, 170},    {20, 1, 28, 9, 64, 64},     {0, 0, 14, 20, 283, 179},
               {40, 40, 55, 60, 1, 1}, {30, 30, 46, 31, 303, 198}, {0, 100, 39, 110, 280, 60}, {0, 0, 319, 3, 0, 196}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.x2 - c.x1 + 1 << " at " << c.x << "," << c.y);
    // Neighbours differ by 13 and a pixel differs from the one below it by 144, modulo 251, so a
    // copy shifted by one column or row is noticed.
    for (std::size_t i = 0; i < p().screen.size(); ++i) p().screen[i] = static_cast<std::uint8_t>(i * 13 % 251);
    ImageBlock block;
    p().CaptureImage(static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
                     static_cast<float>(c.y2), block);
    const auto before = p().screen;
    p().PasteImage(static_cast<float>(c.x), static_cast<float>(c.y), block);
    const int width = c.x2 - c.x1 + 1, height = c.y2 - c.y1 + 1;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inside = x >= c.x && x < c.x + width && y >= c.y && y < c.y + height;
        // Maps a screen position back to where it was captured. For the block from (3, 4) pasted
        // at (100, 50), the pixel (101, 52) must equal the earlier one at (4, 6).
        const std::uint8_t expected =
            inside ? before[(c.y1 + y - c.y) * kScreenWidth + c.x1 + x - c.x] : before[y * kScreenWidth + x];
        ASSERT_EQ(p().Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

// A paste is never clipped: the whole block must fit after rounding. For 10 x 5 the last position
// is (310, 195). -0.5 rounds to 0 and fits, -0.6 rounds to -1 and does not.
TEST_F(Display, PasteOffTheScreenEndsTheProgram) {
  ImageBlock block;
  p().CaptureImage(0, 0, 9, 4, block);  // 10 x 5
  const struct {
    float x, y;
    const char* message;
  } cases[] = {{310, 195, "(none)"},
               {310.5f, 195, "(none)"},  // rounds to 310
               {311, 195, "Illegal function call"},
               {310, 196, "Illegal function call"},
               {-1, 0, "Illegal function call"},
               {0, -0.6f, "Illegal function call"},
               {0, -0.5f, "(none)"},  // rounds to 0
               {1e9f, 0, "Illegal function call"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EndMessage([&] { p().PasteImage(c.x, c.y, block); }), c.message) << c.x << "," << c.y;
  }
  EXPECT_EQ(EndMessage([&] { p().PasteImage(0, 0, ImageBlock{}); }), "Illegal function call");
  // The header still says 10 x 5 but one of the 50 pixels is gone, so the block is refused even at
  // a position where it would fit.
  ImageBlock truncated = block;
  truncated.bytes.pop_back();
  EXPECT_EQ(EndMessage([&] { p().PasteImage(0, 0, truncated); }), "Illegal function call");
}

TEST_F(Display, CaptureOffTheScreenEndsTheProgram) {
  ImageBlock block;
  // Column 320 is the first one off the screen, and reaching it by one is enough.
  EXPECT_EQ(EndMessage([&] { p().CaptureImage(310, 0, 320, 5, block); }), "Illegal function call");
  EXPECT_EQ(EndMessage([&] { p().CaptureImage(0, -1, 5, 5, block); }), "Illegal function call");
}

TEST_F(Display, FillBoxFillsCornersIncludedAndClips) {
  const struct {
    float x1, y1, x2, y2;
    int left, top, right, bottom;  // what is filled; left > right for nothing
  } cases[] = {
      {10, 20, 15, 22, 10, 20, 15, 22},
      {15, 22, 10, 20, 10, 20, 15, 22},
      {5, 5, 5, 5, 5, 5, 5, 5},
      {-10, -10, 3, 2, 0, 0, 3, 2},
      {300, 190, 400, 300, 300, 190, 319, 199},
      {-5, 100, 500, 100, 0, 100, 319, 100},
      {2.5f, 3.5f, 4.5f, 5.5f, 2, 4, 4, 6},
      {320, 0, 330, 10, 1, 0, 0, 0},
      {-9, -9, -1, -1, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Clearing before each case lets the count cover this box alone.
    p().ClearScreen();
    p().FillBox(c.x1, c.y1, c.x2, c.y2, 77);
    // Both edges are filled, hence the + 1: the box from (2.5, 3.5) to (4.5, 5.5) rounds to
    // columns 2 to 4 and rows 4 to 6, 9 pixels.
    const int expected = c.left > c.right ? 0 : (c.right - c.left + 1) * (c.bottom - c.top + 1);
    EXPECT_EQ(Count(77), expected) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    if (expected > 0) {
      EXPECT_EQ(p().Pixel(c.left, c.top), 77);
      EXPECT_EQ(p().Pixel(c.right, c.bottom), 77);
    }
  }
  // Only the low byte of the colour is kept: 259 is stored as 3.
  p().FillBox(0, 0, 0, 0, 256 + 3);
  EXPECT_EQ(p().Pixel(0, 0), 3);
}

TEST_F(Display, PlotPixelIgnoresPointsOffTheScreen) {
  p().PlotPixel(319, 199, 5);
  p().PlotPixel(0, 0, 6);
  p().PlotPixel(2.5f, 3.5f, 7);
  EXPECT_EQ(p().Pixel(319, 199), 5);
  EXPECT_EQ(p().Pixel(0, 0), 6);
  EXPECT_EQ(p().Pixel(2, 4), 7);
  // One step past each edge, and 1e30, which no int can hold: each is ignored without ending the
  // program.
  for (auto [x, y] : {std::pair{320.0f, 0.0f}, {0.0f, 200.0f}, {-1.0f, 5.0f}, {5.0f, -1.0f}, {1e30f, 1e30f}}) {
    p().PlotPixel(x, y, 9);
  }
  EXPECT_EQ(Count(9), 0);
}

TEST_F(Display, LoadPaletteSetsTheFirstEntries) {
  const std::uint8_t rgb[] = {1, 2, 3, 63, 62, 61};
  const auto before = p().palette;
  // The first argument counts entries, not bytes: 2 entries take 6 bytes, and from byte 6 on the
  // palette stays as it was.
  p().LoadPalette(2, rgb);
  EXPECT_EQ(p().palette[0], 1);
  EXPECT_EQ(p().palette[5], 61);
  EXPECT_TRUE(std::equal(before.begin() + 6, before.end(), p().palette.begin() + 6));
}

}  // namespace
}  // namespace vordix
