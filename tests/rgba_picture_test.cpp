// The page's picture: every pixel is its colour through the palette, at the
// window's 8-bit levels; a frame repaints only the band of rows that changed,
// and a new palette repaints all.
#include <gtest/gtest.h>

#include "platform/palette_levels.h"
#include "platform/rgba_picture.h"

namespace vordix {
namespace {

ScreenPixels Pattern() {
  ScreenPixels screen{};
  for (std::size_t p = 0; p < screen.size(); ++p) screen[p] = static_cast<std::uint8_t>((p * 7 + p / 320 * 13) % 256);
  return screen;
}

ScreenPalette Ramp(int shift) {
  ScreenPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>((i + shift) % 64);
  return palette;
}

// Every pixel of the picture against the screen through the palette.
void ExpectShows(const RgbaPicture& picture, const ScreenPixels& screen, const ScreenPalette& palette) {
  for (std::size_t p = 0; p < screen.size(); ++p) {
    const std::uint8_t* rgba = picture.bytes() + p * 4;
    const std::size_t c = screen[p] * 3u;
    ASSERT_EQ(rgba[0], EightBitLevel(palette[c])) << "pixel " << p;
    ASSERT_EQ(rgba[1], EightBitLevel(palette[c + 1])) << "pixel " << p;
    ASSERT_EQ(rgba[2], EightBitLevel(palette[c + 2])) << "pixel " << p;
    ASSERT_EQ(rgba[3], 255) << "pixel " << p;
  }
}

TEST(RgbaPicture, RepaintsTheBandOfChangedRowsAndAllForANewPalette) {
  RgbaPicture picture;
  ScreenPixels screen = Pattern();
  ScreenPalette palette = Ramp(0);
  int first = -1, end = -1;
  ASSERT_TRUE(picture.Update(screen, palette, first, end)) << "the first screen is all new";
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 200);
  ExpectShows(picture, screen, palette);

  EXPECT_FALSE(picture.Update(screen, palette, first, end)) << "nothing changed";

  screen[57 * 320 + 319] ^= 1;
  screen[120 * 320] ^= 0xFF;
  ASSERT_TRUE(picture.Update(screen, palette, first, end));
  EXPECT_EQ(first, 57);
  EXPECT_EQ(end, 121);
  ExpectShows(picture, screen, palette);

  screen[199 * 320 + 5] ^= 3;
  ASSERT_TRUE(picture.Update(screen, palette, first, end));
  EXPECT_EQ(first, 199);
  EXPECT_EQ(end, 200);
  ExpectShows(picture, screen, palette);

  palette = Ramp(5);  // the same pixels in other colours
  ASSERT_TRUE(picture.Update(screen, palette, first, end));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 200);
  ExpectShows(picture, screen, palette);
}

TEST(RgbaPicture, TakesSixBitLevelsWithTheirTopBitsIgnored) {
  RgbaPicture picture;
  ScreenPixels screen{};
  screen[0] = 1;
  ScreenPalette palette{};
  palette[3] = 63;
  palette[4] = 32;
  palette[5] = 0xC0 | 10;  // only the six low bits are a level
  int first = 0, end = 0;
  ASSERT_TRUE(picture.Update(screen, palette, first, end));
  EXPECT_EQ(picture.bytes()[0], 255);
  EXPECT_EQ(picture.bytes()[1], 130);
  EXPECT_EQ(picture.bytes()[2], EightBitLevel(10));
  EXPECT_EQ(picture.bytes()[4], 0) << "colour 0 is black";
}

}  // namespace
}  // namespace vordix
