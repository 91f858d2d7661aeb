// How the screen reaches the window: every window pixel shows the screen
// pixel it covers, only the rows that changed are painted again, and the
// window shows no frame until the game has drawn something.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/sdl/picture_rows.h"
#include "platform/sdl/sdl_video.h"

namespace vordix {
namespace {

// Colours() gives values whose top byte is 0xff, so this marker can't be mistaken for a painted
// pixel, black included.
constexpr std::uint32_t kUntouched = 0xdeadbeef;

// Neighbours differ by 7 along a row and by 13 down a column, modulo 256, so a picture shifted by
// one column or one row doesn't match. The pixel at (1, 1) holds 20.
ScreenPixels Pattern() {
  ScreenPixels screen{};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      screen[static_cast<std::size_t>(y * kScreenWidth + x)] = (x * 7 + y * 13) % 256;
  }
  return screen;
}

// An opaque grey for each index: 0 gives 0xff000000, 255 gives 0xffffffff. No two indices share a
// colour, so equal window pixels mean equal screen pixels.
std::array<std::uint32_t, 256> Colours() {
  std::array<std::uint32_t, 256> colours{};
  for (std::uint32_t i = 0; i < 256; ++i) colours[i] = 0xff000000u | (i * 0x010101u);
  return colours;
}

TEST(PictureRows, EveryWindowPixelShowsTheScreenPixelItCovers) {
  const ScreenPixels screen = Pattern();
  const auto colours = Colours();
  struct Case {
    int windowWidth, windowHeight;
    PictureRect fit;
  };
  const Case cases[] = {
      {320, 200, {0, 0, 320, 200}},      // one to one
      {960, 720, {0, 0, 960, 720}},      // the default window: 3 x 3.6
      {1280, 1024, {0, 32, 1280, 960}},  // full screen with bars
      {1001, 777, {3, 1, 995, 773}},     // no whole number anywhere
      {330, 205, {5, 2, 321, 201}},      // just over one to one
      {200, 130, {10, 5, 180, 120}},     // smaller than the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fit.width) + "x" + std::to_string(c.fit.height));
    std::vector<std::uint32_t> window(static_cast<std::size_t>(c.windowWidth * c.windowHeight), kUntouched);
    // The row length is passed in bytes, four for each pixel, and the last two numbers are a
    // half-open range of screen rows.
    PaintRows(screen, colours, c.fit, window.data(), c.windowWidth * 4, 0, kScreenHeight);
    int wrong = 0;
    for (int r = 0; r < c.windowHeight; ++r) {
      for (int col = 0; col < c.windowWidth; ++col) {
        const std::uint32_t got = window[static_cast<std::size_t>(r * c.windowWidth + col)];
        // Pixels outside the fitted rectangle must still hold kUntouched, so painting into the
        // bars fails the test as much as a wrong colour inside the picture.
        const bool inside = r >= c.fit.y && r < c.fit.y + c.fit.height && col >= c.fit.x && col < c.fit.x + c.fit.width;
        std::uint32_t expected = kUntouched;
        if (inside) {
          // The division rounds down, so a window pixel belongs to the screen pixel that holds its
          // top left corner. At 720 rows, window row 35 gives 35 * 200 / 720 = 9 and row 36 gives
          // 10. At a width of 995 the last column gives 994 * 320 / 995 = 319, still inside the
          // screen.
          const int y = (r - c.fit.y) * kScreenHeight / c.fit.height;
          const int x = (col - c.fit.x) * kScreenWidth / c.fit.width;
          expected = colours[screen[static_cast<std::size_t>(y * kScreenWidth + x)]];
        }
        // The count goes up for each mismatch, but only the first three are reported by position,
        // so a wholly wrong picture doesn't flood the output.
        if (got != expected && ++wrong <= 3) ADD_FAILURE() << "window pixel (" << col << ", " << r << ")";
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PictureRows, PaintingSomeRowsTouchesOnlyTheirWindowRows) {
  const ScreenPixels screen = Pattern();
  const PictureRect fit{0, 0, 960, 720};
  std::vector<std::uint32_t> window(960 * 720, kUntouched);
  // The range 10 to 12 leaves out row 12. Window row 43 still shows row 11 (43 * 200 / 720 = 11),
  // while row 44 already shows row 12.
  PaintRows(screen, Colours(), fit, window.data(), 960 * 4, 10, 12);
  // Screen rows 10 and 11 cover window rows 36 to 43 (3.6 window rows each).
  for (int r = 0; r < 720; ++r) {
    // Column 0 stands for the whole window row, which works because this picture has no bars and
    // starts at x = 0.
    const bool painted = window[static_cast<std::size_t>(r * 960)] != kUntouched;
    EXPECT_EQ(painted, r >= 36 && r < 44) << "window row " << r;
  }
}

// A window painted once and then only where each frame changed looks the
// same as one painted whole from that frame, whatever its size.
TEST(PictureRows, PaintingOnlyTheChangedColumnsGivesTheWholePicture) {
  const auto colours = Colours();
  struct Case {
    int windowWidth, windowHeight;
    PictureRect fit;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1001, 777, {3, 1, 995, 773}},
      {200, 130, {10, 5, 180, 120}},
  };
  // Each frame: pixels changed at (x, y); the last frames touch both edges
  // of a row, one pixel of a word, and a run across words.
  struct Frame {
    std::vector<std::pair<int, int>> pixels;
    // A row has a single range from its first to its last changed pixel, unchanged ones between
    // them included. Changes at x = 5 and x = 200 in row 100 therefore count as 201 - 5 = 196
    // columns.
    int columns;  // screen columns painted again
  };
  const std::vector<Frame> frames = {
      {{{0, 0}}, 1},
      {{{319, 199}, {5, 100}, {200, 100}}, 1 + 196},
      {{{7, 50}, {8, 50}, {9, 51}}, 2 + 1},
      {{{0, 3}, {319, 3}, {100, 4}, {101, 4}, {102, 4}, {103, 4}, {104, 4}, {105, 4}, {106, 4}, {107, 4}, {108, 4}},
       320 + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fit.width) + "x" + std::to_string(c.fit.height));
    ScreenPixels screen = Pattern();
    const ScreenPalette palette = DefaultPalette();
    ShownRows shown;
    std::array<bool, kScreenHeight> changed{};
    RowColumns columns{};
    bool paletteChanged = false;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(c.windowWidth * c.windowHeight), kUntouched);
    // With nothing remembered yet, this first Update marks the whole screen, so the paint after it
    // fills the picture that later frames build on.
    ASSERT_TRUE(shown.Update(screen, palette, changed, paletteChanged, &columns));
    PaintRows(screen, colours, c.fit, window.data(), c.windowWidth * 4, 0, kScreenHeight, &columns);
    for (const auto& frame : frames) {
      // Adding 101 gives a different value whatever the pixel held. The screen isn't reset between
      // frames, so changes pile up, and a pixel missed in one frame stays wrong in the next
      // comparisons.
      for (const auto& [x, y] : frame.pixels) screen[static_cast<std::size_t>(y * kScreenWidth + x)] += 101;
      // Update compares with the screen it was last given and then remembers this one, so it has
      // to run once per frame, before the painting that uses its results.
      ASSERT_TRUE(shown.Update(screen, palette, changed, paletteChanged, &columns));
      int painted = 0;
      // Rows arrive as half-open spans, which PaintRows takes as they are. The column ranges are
      // looked up by screen row, not by position within the span.
      ForEachChangedSpan(changed, [&](int first, int end) {
        PaintRows(screen, colours, c.fit, window.data(), c.windowWidth * 4, first, end, &columns);
        for (int y = first; y < end; ++y) {
          const ChangedColumns& row = columns[static_cast<std::size_t>(y)];
          painted += row.end - row.first;
        }
      });
      // The count is in screen columns, so it's the same at each window size. In the 180 x 120
      // picture the last window pixel shows screen pixel (318, 198), so the change at (319, 199)
      // counts though no window pixel shows it.
      EXPECT_EQ(painted, frame.columns) << "only the changed columns";
      std::vector<std::uint32_t> whole(window.size(), kUntouched);
      PaintRows(screen, colours, c.fit, whole.data(), c.windowWidth * 4, 0, kScreenHeight);
      // The bars are compared too: both windows started as kUntouched there. Comparing inside
      // EXPECT_TRUE keeps the pixel values out of a failure message.
      EXPECT_TRUE(window == whole);
    }
  }
}

TEST(ShownRows, MarksOnlyTheRowsThatChanged) {
  ShownRows shown;
  ScreenPixels screen = Pattern();
  ScreenPalette palette = DefaultPalette();
  std::array<bool, kScreenHeight> changed{};
  bool paletteChanged = false;
  // Reads the flags by reference, so each call describes the latest Update.
  const auto marked = [&] {
    std::vector<int> rows;
    for (int y = 0; y < kScreenHeight; ++y) {
      if (changed[static_cast<std::size_t>(y)]) rows.push_back(y);
    }
    return rows;
  };

  EXPECT_TRUE(shown.Update(screen, palette, changed, paletteChanged)) << "the first screen is all new";
  EXPECT_TRUE(paletteChanged);
  EXPECT_EQ(marked().size(), 200u);

  // An unchanged screen must also clear the flags left by the call before, or the rows would be
  // painted again.
  EXPECT_FALSE(shown.Update(screen, palette, changed, paletteChanged));
  EXPECT_FALSE(paletteChanged);
  EXPECT_TRUE(marked().empty());

  // Flipping the lowest bit is sure to change the value. These are the last pixel of row 57 and
  // pixels 0 and 9 of row 199, which must give the ranges 319 to 320 and 0 to 10.
  screen[57 * kScreenWidth + 319] ^= 1;
  screen[199 * kScreenWidth] ^= 1;
  screen[199 * kScreenWidth + 9] ^= 1;
  RowColumns columns{};
  EXPECT_TRUE(shown.Update(screen, palette, changed, paletteChanged, &columns));
  EXPECT_FALSE(paletteChanged);
  EXPECT_EQ(marked(), (std::vector<int>{57, 199}));
  EXPECT_EQ(std::make_pair(columns[57].first, columns[57].end), std::make_pair(319, 320));
  EXPECT_EQ(std::make_pair(columns[199].first, columns[199].end), std::make_pair(0, 10));

  // The palette holds three entries per colour, so this is the second entry of colour 200. No
  // pixel has changed since the last Update, so the marks below come from the palette alone.
  palette[3 * 200 + 1] ^= 1;  // one colour changed: every row may show it
  EXPECT_TRUE(shown.Update(screen, palette, changed, paletteChanged, &columns));
  EXPECT_TRUE(paletteChanged);
  EXPECT_EQ(marked().size(), 200u);
  EXPECT_EQ(std::make_pair(columns[57].first, columns[57].end), std::make_pair(0, 320)) << "every column too";

  // Screen and palette stay as they were; after Forget they count as new all the same.
  shown.Forget();
  EXPECT_TRUE(shown.Update(screen, palette, changed, paletteChanged));
  EXPECT_EQ(marked().size(), 200u);
}

TEST(ShownRows, ChangedRowsComeInRuns) {
  std::array<bool, kScreenHeight> changed{};
  // Row 51 is missing, so 50 stands alone and 52 starts a new run. Row 199 checks that a run
  // reaching the last row is still handed over, with the end 200.
  for (int y : {0, 1, 2, 50, 52, 53, 199}) changed[static_cast<std::size_t>(y)] = true;
  std::vector<std::pair<int, int>> spans;
  ForEachChangedSpan(changed, [&](int first, int end) { spans.emplace_back(first, end); });
  EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{0, 3}, {50, 51}, {52, 54}, {199, 200}}));
}

TEST(WindowVideo, ShowsNoFrameBeforeTheGameDrawsAndThenOnlyChanges) {
  // SDL picks its video driver when the video part starts, so the variable has to be set before
  // the window opens.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_Init(0);
  {
    // The inner block destroys the video before SDL_Quit runs below.
    std::string error;
    VideoSettings settings;
    settings.scale = 3;
    SdlVideo video(settings, error);
    ASSERT_TRUE(video.Open()) << error;
    EXPECT_TRUE(video.OnSurface()) << "no graphics processor here: the window's own pixels";
    // The headless platform serves just as the source of pixels and palette; the window under test
    // is the separate SdlVideo.
    Platform platform(std::make_unique<HeadlessBackend>());
    platform.palette = DefaultPalette();
    EXPECT_FALSE(video.Present(platform)) << "the black screen before the first picture";
    video.Redraw();
    EXPECT_FALSE(video.Present(platform)) << "not even when the window asks for it";
    platform.Pixel(100, 100) = 15;
    EXPECT_TRUE(video.Present(platform));
    EXPECT_FALSE(video.Present(platform)) << "nothing changed";
    // The screen is all zeros again, as before the first picture, yet this must be shown: a blank
    // screen is held back only until something has been drawn.
    platform.Pixel(100, 100) = 0;
    EXPECT_TRUE(video.Present(platform)) << "back to black is a change";
    video.Redraw();
    EXPECT_TRUE(video.Present(platform)) << "the window asked to be drawn again";
    // No pixel uses colour 15 any more, but a palette change still counts as a new frame.
    platform.palette[15 * 3] ^= 1;
    EXPECT_TRUE(video.Present(platform)) << "a colour changed";
  }
  SDL_Quit();
}

}  // namespace
}  // namespace vordix
