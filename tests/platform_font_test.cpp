#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "platform/font.h"
#include "platform/png_writer.h"
#include "platform/screen_text.h"
#include "support/test_game.h"

namespace vordix {
namespace {

bool Lit(const GlyphBits& bits, int row, int column) { return (bits[row] & (0x80 >> column)) != 0; }

int LitCount(const GlyphBits& bits) {
  int count = 0;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) count += Lit(bits, row, column) ? 1 : 0;
  }
  return count;
}

bool Blank(int code) { return code == 0 || code == ' ' || code == 255; }

TEST(Font, EveryCodeIsDrawnOnceAsEightRowsOfEightPixels) {
  std::set<int> codes;
  for (const GlyphArt& art : FontArt()) {
    EXPECT_TRUE(codes.insert(art.code).second) << "drawn twice: " << int{art.code};
    for (const char* row : art.rows) {
      const std::string line = row;
      EXPECT_EQ(line.size(), 8u) << int{art.code};
      EXPECT_EQ(line.find_first_not_of("#."), std::string::npos) << int{art.code} << ": " << line;
    }
  }
  EXPECT_EQ(codes.size(), 256u);
}

// Only 0, the space and 255 are blank; every other code has a glyph of its
// own that no other code shares, so text reads back from the screen.
TEST(Font, GlyphsCanBeToldApart) {
  std::set<GlyphBits> seen;
  for (int code = 0; code < 256; ++code) {
    const GlyphBits& bits = Glyph(static_cast<unsigned char>(code));
    EXPECT_EQ(bits == GlyphBits{}, Blank(code)) << code;
    if (!Blank(code)) { EXPECT_TRUE(seen.insert(bits).second) << "same as another glyph: " << code; }
  }
}

// An accented letter is its plain letter with the accent above it, the same
// accent over every letter that carries it.
TEST(Font, AccentedLettersAreTheirLetterWithTheSameMarkAbove) {
  const struct {
    unsigned char code;
    char letter;  // 'i' stands for the dotless i body
    const char* mark;
  } cases[] = {
      {0x81, 'u', "dots"},  {0x82, 'e', "acute"}, {0x83, 'a', "circ"},  {0x84, 'a', "dots"},  {0x85, 'a', "grave"},
      {0x88, 'e', "circ"},  {0x89, 'e', "dots"},  {0x8A, 'e', "grave"}, {0x8B, 'i', "dots"},  {0x8C, 'i', "circ"},
      {0x8D, 'i', "grave"}, {0x93, 'o', "circ"},  {0x94, 'o', "dots"},  {0x95, 'o', "grave"}, {0x96, 'u', "circ"},
      {0x97, 'u', "grave"}, {0x98, 'y', "dots"},  {0xA0, 'a', "acute"}, {0xA1, 'i', "acute"}, {0xA2, 'o', "acute"},
      {0xA3, 'u', "acute"}, {0xA4, 'n', "tilde"},
  };
  std::map<std::string, std::pair<std::uint8_t, std::uint8_t>> marks;
  std::set<std::pair<std::uint8_t, std::uint8_t>> different;
  for (const auto& c : cases) {
    const GlyphBits& accented = Glyph(c.code);
    const GlyphBits& plain = Glyph(static_cast<unsigned char>(c.letter));
    for (int row = 2; row < 8; ++row) EXPECT_EQ(accented[row], plain[row]) << int{c.code} << " row " << row;
    EXPECT_EQ(plain[0] | plain[1], c.letter == 'i' ? plain[0] : 0) << c.letter;  // only the i's dot is up there
    const std::pair<std::uint8_t, std::uint8_t> mark{accented[0], accented[1]};
    EXPECT_NE(mark, (std::pair<std::uint8_t, std::uint8_t>{0, 0})) << int{c.code};
    const auto [known, added] = marks.emplace(c.mark, mark);
    EXPECT_EQ(known->second, mark) << int{c.code} << " " << c.mark;
    if (added) { EXPECT_TRUE(different.insert(mark).second) << c.mark; }
  }
  // The capitals with a mark: the mark in the top row, the letter below.
  for (unsigned char code : {0x8E, 0x8F, 0x90, 0x99, 0x9A, 0xA5}) {
    EXPECT_NE(Glyph(code)[0], 0) << int{code};
    EXPECT_NE(Glyph(code)[6], 0) << int{code};
  }
}

// The box lines reach the edges they lead to, so that neighbouring cells
// join: a single line two pixels wide in the middle (columns or rows 3-4), a
// double line as two rails (2 and 5); an edge without a line is dark there.
TEST(Font, BoxLinesReachTheirEdges) {
  // Arms up, down, left, right: 0 none, 1 single, 2 double.
  const struct {
    unsigned char code;
    int up, down, left, right;
  } cases[] = {
      {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
      {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
      {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
      {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
      {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
      {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
      {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
      {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
  };
  // The pixels 2..5 across an edge as a pattern: bit 3 is position 2.
  const int kPattern[] = {0b0000, 0b0110, 0b1001};
  for (const auto& c : cases) {
    const GlyphBits& g = Glyph(c.code);
    const auto across = [&](bool rows, int edge) {
      int pattern = 0;
      for (int i = 2; i <= 5; ++i) pattern = pattern << 1 | (rows ? Lit(g, i, edge) : Lit(g, edge, i));
      return pattern;
    };
    EXPECT_EQ(across(false, 0), kPattern[c.up]) << int{c.code} << " up";
    EXPECT_EQ(across(false, 7), kPattern[c.down]) << int{c.code} << " down";
    EXPECT_EQ(across(true, 0), kPattern[c.left]) << int{c.code} << " left";
    EXPECT_EQ(across(true, 7), kPattern[c.right]) << int{c.code} << " right";
    // Nothing lit at the edges outside the lines.
    for (int i : {0, 1, 6, 7}) {
      EXPECT_FALSE(Lit(g, 0, i) || Lit(g, 7, i) || Lit(g, i, 0) || Lit(g, i, 7)) << int{c.code} << " at " << i;
    }
  }
}

TEST(Font, BlocksAndShadesFillTheirPartOfTheCell) {
  const struct {
    unsigned char code;
    int lit;
  } cases[] = {{0xB0, 16}, {0xB1, 32}, {0xB2, 48}, {0xDB, 64}, {0xDC, 32}, {0xDD, 32}, {0xDE, 32}, {0xDF, 32}};
  for (const auto& c : cases) EXPECT_EQ(LitCount(Glyph(c.code)), c.lit) << int{c.code};
  EXPECT_EQ(Glyph(0xDC)[7], 0xFF);
  EXPECT_EQ(Glyph(0xDF)[0], 0xFF);
  EXPECT_EQ(Glyph(0xDD)[3], 0xF0);
  EXPECT_EQ(Glyph(0xDE)[3], 0x0F);
}

TEST(Font, EveryGlyphReadsBackFromTheScreen) {
  testing::TestGame t;
  Platform& p = t.platform();
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  p.SetTextColour(200);
  p.MoveCursor(1, 1);
  p.PrintText(all);
  std::string back;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) back += TextAt(p, 1 + i / 40, 1 + i % 40, 1);
  std::string expected = all;
  expected[0] = expected[255] = ' ';
  EXPECT_EQ(back, expected);
  EXPECT_EQ(CellColour(p, 1, 2), 200);
  EXPECT_EQ(CellColour(p, 1, 1), 0);  // the blank
}

// The character sheet: all 256 codes in a 16x16 grid under their hex
// labels, a name with accents and the box lines joined, as the legend screen
// lays out text. With VORDIX_SHOT_DIR set the sheet is also saved there as a
// PNG to look at.
TEST(Font, CharacterSheetShowsEveryCodeInItsPlace) {
  testing::TestGame t;
  Platform& p = t.platform();
  const std::string hex = "0123456789ABCDEF";
  const auto print = [&](int row, int column, int colour, const std::string& text) {
    p.MoveCursor(row, column);
    p.SetTextColour(colour);
    p.PrintTextInline(text);
  };
  print(1, 4, 14, "The PC's character set, 256 codes");
  for (int low = 0; low < 16; ++low) print(3, 7 + 2 * low, 7, std::string(1, hex[low]));
  for (int high = 0; high < 16; ++high) {
    print(4 + high, 3, 7, std::string{hex[high], '0'});
    for (int low = 0; low < 16; ++low)
      print(4 + high, 7 + 2 * low, 15, std::string(1, static_cast<char>(high * 16 + low)));
  }
  print(21, 3, 12,
        "Name: Zo\x89 \x80"
        "a \x99\xA4\xE1 \xAB \x9C\x9D \xE0\xE3\xEA\xF1\xF7");
  print(22, 3, 11,
        "\xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xD5\xCD\xD1\xCD\xB8 \xD6\xC4\xD2\xC4\xB7 \xB0\xB1\xB2\xDB");
  print(23, 3, 11,
        "\xC3\xC4\xC5\xC4\xB4 \xCC\xCD\xCE\xCD\xB9 \xC6\xCD\xD8\xCD\xB5 \xC7\xC4\xD7\xC4\xB6 \xDC\xDF\xDD\xDE");
  print(24, 3, 11, "\xC0\xC4\xC1\xC4\xD9 \xC8\xCD\xCA\xCD\xBC \xD4\xCD\xCF\xCD\xBE \xD3\xC4\xD0\xC4\xBD");

  for (int code = 0; code < 256; ++code) {
    const char expected = Glyph(static_cast<unsigned char>(code)) == GlyphBits{} ? ' ' : static_cast<char>(code);
    EXPECT_EQ(TextAt(p, 4 + code / 16, 7 + 2 * (code % 16), 1), std::string(1, expected)) << code;
    EXPECT_EQ(CellColour(p, 4 + code / 16, 7 + 2 * (code % 16)), Blank(code) ? 0 : 15) << code;
  }
  if (const char* dir = std::getenv("VORDIX_SHOT_DIR")) {
    std::string error;
    EXPECT_TRUE(WriteScreenPng(std::string(dir) + "/character-sheet.png", p.screen, p.palette, error)) << error;
  }
}

}  // namespace
}  // namespace vordix
