// The text layer's painting, pixel for pixel, against a plain model of it
// kept here: one pixel at a time from the glyph bitmaps, the cursor moved
// character by character. Both start from the same busy screen, so that a
// cell not painted whole, a pixel off by one or a missed wrap or scroll shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/font.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using Screen = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// The text layer as a model: every pixel of a cell set on its own.
struct ModelText {
  Screen screen{};
  int row = 1, column = 1, colour = 7;

  void NextRow() {
    column = 1;
    if (row < kTextRows) {
      ++row;
      return;
    }
    row = kTextRows;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        screen[y * kScreenWidth + x] = y + 8 < kScreenHeight ? screen[(y + 8) * kScreenWidth + x] : 0;
      }
    }
  }
  void Write(unsigned char code) {
    row = std::clamp(row, 1, kTextRows);
    column = std::clamp(column, 1, kTextColumns + 1);
    if (column > kTextColumns) NextRow();
    const GlyphBits& bits = Glyph(code);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = (bits[y] >> (7 - x)) & 1;
        screen[((row - 1) * 8 + y) * kScreenWidth + (column - 1) * 8 + x] = lit ? colour & 0xFF : 0;
      }
    }
    ++column;
  }
  void PrintInline(const std::string& text) {
    const int left = kTextColumns + 1 - column;
    if (column != 1 && static_cast<int>(text.size()) > std::max(left, 0)) NextRow();
    for (char c : text) Write(static_cast<unsigned char>(c));
  }
};

// A screen with no colour-0 runs a painter could get away with not writing.
Screen BusyScreen(int seed) {
  Screen screen{};
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(1 + (i * 7 + seed) % 254);
  return screen;
}

struct PaintCase {
  const char* name;
  int row, column;  // the cursor as set, possibly off the grid
  int colour;
  std::string text;
  bool inline_;
};

void ExpectSameAsModel(const PaintCase& c) {
  SCOPED_TRACE(c.name);
  testing::TestGame t;
  Platform& p = t.platform();
  ModelText model;
  p.screen = model.screen = BusyScreen(c.row * 41 + c.column);
  p.cursorRow = model.row = c.row;
  p.cursorColumn = model.column = c.column;
  p.textColour = model.colour = c.colour;
  model.PrintInline(c.text);
  if (c.inline_) {
    p.PrintTextInline(c.text);
  } else {
    p.PrintText(c.text);
    model.NextRow();
  }
  EXPECT_TRUE(p.screen == model.screen);
  EXPECT_EQ(p.cursorRow, model.row);
  EXPECT_EQ(p.cursorColumn, model.column);
}

std::string AllCodes() {
  std::string codes;
  for (int code = 0; code < 256; ++code) codes += static_cast<char>(code);
  return codes;
}

TEST(TextPaint, EveryGlyphInEveryPlaceMatchesTheModel) {
  const int colours[] = {1, 7, 14, 0x80, 255};
  const struct { int row, column; } cells[] = {{1, 1}, {1, 40}, {13, 21}, {25, 1}, {25, 40}};
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    for (int colour : colours) {
      for (const auto& cell : cells) {
        ExpectSameAsModel({"one glyph", cell.row, cell.column, colour, std::string(1, static_cast<char>(code)), true});
      }
    }
  }
}

TEST(TextPaint, TextsThatWrapScrollOrStartOffTheGridMatchTheModel) {
  const PaintCase cases[] = {
      {"all codes from the top, wrapping over rows", 1, 1, 15, AllCodes(), true},
      {"all codes from the last row, scrolling", 25, 7, 255, AllCodes(), false},
      {"a row filled to column 40", 3, 1, 9, std::string(40, 'W'), true},
      {"the last row printed: a scroll", 25, 1, 3, "Pts:", false},
      {"the last cell of the last row, then a scroll", 25, 40, 200, "Z", false},
      {"too long for the row's rest: the next row", 10, 38, 4, "Fuel:", true},
      {"too long on the last row: a scroll first", 25, 37, 44, "Lev: 10", true},
      {"from column 41, a full row", 6, 41, 7, "x", true},
      {"from column 41 on the last row", 25, 41, 7, "xy", false},
      {"status value", 2, 33, 7, " 10 ", false},
      {"empty, inline", 8, 12, 7, "", true},
      {"empty, then a new row", 8, 12, 7, "", false},
      {"a colour above 255 keeps its low byte", 4, 4, 0x1A5, "Att:", true},
      {"row below the grid", 30, 5, 7, "abc", true},
      {"row above the grid", 0, 5, 7, "abc", true},
      {"column left of the grid", 5, 0, 7, "abc", true},
      {"column far right of the grid", 5, 60, 7, "abc", true},
      {"longer than a row from column 1", 24, 1, 11, std::string(90, '#'), false},
  };
  for (const PaintCase& c : cases) ExpectSameAsModel(c);
}

// Numbers go through their own text; the screen must be what printing that
// text would make.
TEST(TextPaint, PrintNumberPaintsItsText) {
  const float values[] = {0, -0.0f, 7, -7, 100, 9999999, -9999999, 1e7f, 0.5f, -2.5f, 123.45f, 3.4e38f, 1e-8f};
  for (float value : values) {
    SCOPED_TRACE(value);
    testing::TestGame t;
    Platform& p = t.platform();
    ModelText model;
    p.screen = model.screen = BusyScreen(3);
    p.MoveCursor(23, 30);
    p.SetTextColour(58);
    model.row = 23;
    model.column = 30;
    model.colour = 58;
    p.PrintNumber(value);
    model.PrintInline(NumberText(value));
    model.NextRow();
    EXPECT_TRUE(p.screen == model.screen);
    EXPECT_EQ(p.cursorRow, model.row);
    EXPECT_EQ(p.cursorColumn, model.column);
  }
}

// The row masks are the bitmaps byte for byte, leftmost pixel first in
// memory.
TEST(TextPaint, RowMasksAreTheBitmaps) {
  for (int code = 0; code < 256; ++code) {
    const GlyphBits& bits = Glyph(static_cast<unsigned char>(code));
    const GlyphRowMasks& masks = GlyphMaskTable()[code];
    for (int y = 0; y < 8; ++y) {
      std::uint8_t bytes[8];
      std::memcpy(bytes, &masks[y], sizeof bytes);
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(bytes[x], ((bits[y] >> (7 - x)) & 1) ? 0xFF : 0) << code << " row " << y << " column " << x;
      }
    }
  }
}

}  // namespace
}  // namespace vordix
