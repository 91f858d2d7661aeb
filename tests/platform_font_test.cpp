#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/font.h"
#include "platform/screen_text.h"
#include "support/test_game.h"

namespace vordix {
namespace {

bool Lit(const GlyphBits& bits, int row, int column) { return (bits[row] & (0x80 >> column)) != 0; }

TEST(Font, ArtIsEightRowsOfEightPixelsAndEachCodeDrawnOnce) {
  std::set<int> codes;
  for (const GlyphArt& art : FontArt()) {
    EXPECT_TRUE(codes.insert(art.code).second) << "drawn twice: " << int{art.code};
    for (const char* row : art.rows) {
      const std::string line = row;
      EXPECT_EQ(line.size(), 8u) << int{art.code};
      EXPECT_EQ(line.find_first_not_of("#."), std::string::npos) << int{art.code} << ": " << line;
    }
  }
}

TEST(Font, CoversTheCharactersTheGameWrites) {
  std::string needed = "\x03\xB3\xBF\xC0\xC4\xD9\xDA";
  for (int code = 32; code <= 126; ++code) needed += static_cast<char>(code);
  for (char c : needed) EXPECT_TRUE(HasOwnGlyph(static_cast<unsigned char>(c))) << int{static_cast<unsigned char>(c)};
}

TEST(Font, GlyphsCanBeToldApart) {
  std::set<GlyphBits> seen;
  const GlyphBits empty{};
  for (const GlyphArt& art : FontArt()) {
    const GlyphBits& bits = Glyph(art.code);
    EXPECT_TRUE(seen.insert(bits).second) << "same as another glyph: " << int{art.code};
    EXPECT_EQ(bits == empty, art.code == ' ') << int{art.code};
  }
  EXPECT_EQ(seen.count(Glyph(200)), 0u) << "the placeholder looks like a glyph";
}

TEST(Font, OtherCodesShowThePlaceholder) {
  for (int code : {0, 1, 2, 4, 31, 127, 128, 200, 255}) {
    EXPECT_FALSE(HasOwnGlyph(static_cast<unsigned char>(code))) << code;
    EXPECT_EQ(Glyph(static_cast<unsigned char>(code)), Glyph(0)) << code;
  }
  EXPECT_NE(Glyph(0), GlyphBits{});
}

// The box lines cross the middle of the cell and reach the edges they lead
// to, so that neighbouring cells join.
TEST(Font, BoxLinesReachTheirEdges) {
  const struct {
    unsigned char code;
    bool up, down, left, right;
  } cases[] = {{179, true, true, false, false},  {196, false, false, true, true},
               {218, false, true, false, true},  {191, false, true, true, false},
               {192, true, false, false, true},  {217, true, false, true, false}};
  for (const auto& c : cases) {
    const GlyphBits& g = Glyph(c.code);
    EXPECT_EQ(Lit(g, 0, 3) && Lit(g, 0, 4), c.up) << int{c.code};
    EXPECT_EQ(Lit(g, 7, 3) && Lit(g, 7, 4), c.down) << int{c.code};
    EXPECT_EQ(Lit(g, 3, 0) && Lit(g, 4, 0), c.left) << int{c.code};
    EXPECT_EQ(Lit(g, 3, 7) && Lit(g, 4, 7), c.right) << int{c.code};
    EXPECT_TRUE(Lit(g, 3, 3) && Lit(g, 4, 4)) << int{c.code};
  }
}

TEST(Font, EveryGlyphReadsBackFromTheScreen) {
  testing::TestGame t;
  Platform& p = t.platform();
  std::string all;
  for (const GlyphArt& art : FontArt()) all += static_cast<char>(art.code);
  p.SetTextColour(200);
  p.MoveCursor(1, 1);
  p.PrintText(all);
  std::string back;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) back += TextAt(p, 1 + i / 40, 1 + i % 40, 1);
  EXPECT_EQ(back, all);
  EXPECT_EQ(CellColour(p, 1, 2), 200);
  EXPECT_EQ(CellColour(p, 1, 1), 0);  // the blank
}

}  // namespace
}  // namespace vordix
