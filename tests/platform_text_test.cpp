#include <gtest/gtest.h>

#include <string>

#include "platform/font.h"
#include "platform/screen_text.h"
#include "support/test_game.h"
#include "platform/keys.h"

namespace vordix {
namespace {

class TextLayer : public ::testing::Test {
 protected:
  Platform& p() { return t.platform(); }
  testing::TestGame t;
};

struct PrintCase {
  const char* name;
  int row, column;
  std::string text;
  bool inline_;
  int textRow, textColumn;  // where the text's first character lands
  int endRow, endColumn;
};

TEST_F(TextLayer, PrintTextWrapsAndMovesAsTheTableSays) {
  const PrintCase cases[] = {
      {"at the start", 1, 1, "Hello", false, 1, 1, 2, 1},
      {"fits exactly", 3, 36, "Hello", false, 3, 36, 4, 1},
      {"too long for the rest", 3, 37, "Hello", false, 4, 1, 5, 1},
      {"empty", 2, 9, "", false, 2, 9, 3, 1},
      {"a full row", 6, 1, std::string(40, 'x'), false, 6, 1, 7, 1},
      {"longer than a row", 6, 1, std::string(45, 'x'), false, 6, 1, 8, 1},
      {"longer than a row from mid-row", 6, 20, std::string(45, 'y'), false, 7, 1, 9, 1},
      {"inline stays", 5, 10, "Hi", true, 5, 10, 5, 12},
      {"inline up to the last column", 5, 36, "Hello", true, 5, 36, 5, 41},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    p().ClearScreen();
    p().MoveCursor(static_cast<float>(c.row), static_cast<float>(c.column));
    if (c.inline_) {
      p().PrintTextInline(c.text);
    } else {
      p().PrintText(c.text);
    }
    EXPECT_EQ(p().cursorRow, c.endRow);
    EXPECT_EQ(p().cursorColumn, c.endColumn);
    const int first = std::min<int>(static_cast<int>(c.text.size()), 41 - c.textColumn);
    EXPECT_EQ(TextAt(p(), c.textRow, c.textColumn, first), c.text.substr(0, first));
    if (c.text.size() > static_cast<std::size_t>(first)) {
      EXPECT_EQ(TextAt(p(), c.textRow + 1, 1, static_cast<int>(c.text.size()) - first), c.text.substr(first));
    }
  }
}

TEST_F(TextLayer, FullRowThenMoreTextGoesToTheNextRow) {
  p().MoveCursor(5, 36);
  p().PrintTextInline("Hello");
  p().PrintTextInline("X");
  EXPECT_EQ(TextAt(p(), 6, 1, 1), "X");
  p().MoveCursor(8, 36);
  p().PrintTextInline("Hello");
  p().PrintText("");  // ends the full row without skipping one
  EXPECT_EQ(p().cursorRow, 9);
  EXPECT_EQ(p().cursorColumn, 1);
}

TEST_F(TextLayer, CellsArePaintedWholeInTheTextColour) {
  p().FillBox(0, 0, 319, 199, 9);
  p().SetTextColour(14);
  p().MoveCursor(2, 3);
  p().PrintTextInline("A ");
  const GlyphBits& a = Glyph('A');
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(p().Pixel(16 + x, 8 + y), (a[y] & (0x80 >> x)) ? 14 : 0) << x << "," << y;
      EXPECT_EQ(p().Pixel(24 + x, 8 + y), 0);  // the blank clears its cell
    }
  }
  // Around the two cells nothing changed.
  EXPECT_EQ(p().Pixel(15, 8), 9);
  EXPECT_EQ(p().Pixel(32, 8), 9);
  EXPECT_EQ(p().Pixel(16, 7), 9);
  EXPECT_EQ(p().Pixel(16, 16), 9);
}

TEST_F(TextLayer, TextInColourZeroErases) {
  p().SetTextColour(12);
  p().MoveCursor(4, 4);
  p().PrintText("Paused");
  p().SetTextColour(0);
  p().MoveCursor(4, 4);
  p().PrintText("Paused");
  for (int x = 24; x < 72; ++x) EXPECT_EQ(p().Pixel(x, 28), 0);
  EXPECT_EQ(TextAt(p(), 4, 4, 6), "      ");
}

TEST_F(TextLayer, ColourAndCursorAreRoundedHalfToEvenAndKeptOnTheGrid) {
  struct Case {
    float row, column;
    int expectRow, expectColumn;
  } cases[] = {{2.5f, 3.5f, 2, 4}, {0, 0, 1, 1}, {-7, -1, 1, 1}, {30, 50, 25, 40}, {25, 40, 25, 40}, {24.5f, 39.5f, 24, 40}};
  for (const Case& c : cases) {
    p().MoveCursor(c.row, c.column);
    EXPECT_EQ(p().cursorRow, c.expectRow) << c.row;
    EXPECT_EQ(p().cursorColumn, c.expectColumn) << c.column;
  }
  p().SetTextColour(14.5f);
  EXPECT_EQ(p().textColour, 14);
  p().SetTextColour(15.5f);
  EXPECT_EQ(p().textColour, 16);
  p().SetTextColour(255);
  EXPECT_EQ(p().textColour, 255);
}

// Below the last row the screen scrolls up by a text row, as on the PC.
TEST_F(TextLayer, PrintingPastTheLastRowScrollsTheScreen) {
  p().MoveCursor(1, 1);
  p().PrintText("Top");
  p().MoveCursor(25, 1);
  p().PrintText("Bottom");
  EXPECT_EQ(TextAt(p(), 24, 1, 6), "Bottom");
  EXPECT_EQ(TextAt(p(), 25, 1, 6), "      ");
  EXPECT_EQ(TextAt(p(), 1, 1, 3), "   ");
  EXPECT_EQ(p().cursorRow, 25);
  EXPECT_EQ(p().cursorColumn, 1);

  // A long text from the last row stays on the screen, its end visible.
  p().ClearScreen();
  p().MoveCursor(25, 1);
  std::string long_text(39 * 40, 'a');
  long_text += "The end";
  p().PrintTextInline(long_text);
  EXPECT_EQ(TextAt(p(), 25, 1, 7), "The end");
  EXPECT_EQ(p().cursorRow, 25);
  EXPECT_EQ(p().cursorColumn, 8);
}

TEST_F(TextLayer, WritesBoxCharactersAndEveryOtherCode) {
  p().MoveCursor(8, 1);
  p().PrintText("\xDA\xC4\xBF");
  p().PrintText("\xB3\x03\xB3");
  p().PrintText("\xC0\xC4\xD9");
  EXPECT_EQ(TextAt(p(), 8, 1, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(TextAt(p(), 9, 1, 3), "\xB3\x03\xB3");
  EXPECT_EQ(TextAt(p(), 10, 1, 3), "\xC0\xC4\xD9");
  p().MoveCursor(12, 1);
  p().PrintText(std::string("\x01\xFE\x00", 3));
  EXPECT_EQ(TextAt(p(), 12, 1, 3), "\x01\xFE ");  // code 0 is blank
  EXPECT_NE(CellColour(p(), 12, 2), 0);
}

struct LineCase {
  const char* name;
  std::vector<std::string> keys;  // Enter is added at the end
  std::string line;
  std::string shown;  // the cells after the prompt
};

TEST_F(TextLayer, ReadLineTakesKeysAsTheTableSays) {
  const std::string up(keys::kUp);
  const LineCase cases[] = {
      {"plain", {"A", "c", "e", " ", "1"}, "Ace 1", "Ace 1 "},
      {"backspace", {"a", "b", "\b", "c"}, "ac", "ac  "},
      {"backspace on nothing", {"\b", "\b", "x"}, "x", "x "},
      {"all deleted", {"a", "\b"}, "", "  "},
      {"other keys ignored", {"a", up, "\t", "\x1b", "\x7f", "", "ab", "b"}, "ab", "ab "},
      {"code page characters", {"\x81", "\xE1"}, "\x81\xE1", "\x81\xE1 "},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestGame fresh;
    Platform& q = fresh.platform();
    for (const std::string& key : c.keys) fresh.keys().QueueKey(key);
    fresh.keys().QueueKey("\r");
    q.MoveCursor(11, 5);
    EXPECT_EQ(q.ReadLine("Name: "), c.line);
    EXPECT_EQ(TextAt(q, 11, 5, 6), "Name: ");
    EXPECT_EQ(TextAt(q, 11, 11, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(q.cursorRow, 12);
    EXPECT_EQ(q.cursorColumn, 1);
  }
}

TEST_F(TextLayer, ReadLineKeepsAtMost255Characters) {
  t.keys().QueueKey("x", 300);
  t.keys().QueueKey("\b");
  t.keys().QueueKey("y");
  t.keys().QueueKey("\r");
  p().MoveCursor(1, 1);
  const std::string line = p().ReadLine("");
  EXPECT_EQ(line, std::string(254, 'x') + "y");
  // 255 characters from column 1: six full rows and 15 on the seventh.
  EXPECT_EQ(TextAt(p(), 7, 15, 2), "y ");
  EXPECT_EQ(p().cursorRow, 8);
}

TEST_F(TextLayer, ReadLineBackspaceCrossesRowEnds) {
  // The prompt ends in column 10; 30 characters fill the row, 2 go on the next.
  t.keys().QueueText(std::string(30, 'a') + "bc\b\b\b");
  t.keys().QueueKey("\r");
  p().MoveCursor(11, 5);
  EXPECT_EQ(p().ReadLine("Name: "), std::string(29, 'a'));
  EXPECT_EQ(TextAt(p(), 11, 39, 2), "a ");
  EXPECT_EQ(TextAt(p(), 12, 1, 2), "  ");
  EXPECT_EQ(p().cursorRow, 12);
  EXPECT_EQ(p().cursorColumn, 1);
}

TEST_F(TextLayer, ReadLineOnTheLastRowStaysVisible) {
  t.keys().QueueText(std::string(50, 'q') + "\b!");
  t.keys().QueueKey("\r");
  p().MoveCursor(25, 1);
  EXPECT_EQ(p().ReadLine("Name: "), std::string(49, 'q') + "!");
  EXPECT_EQ(TextAt(p(), 23, 1, 6), "Name: ");
  EXPECT_EQ(TextAt(p(), 24, 15, 3), "q! ");  // 34 after the prompt, 16 below
  EXPECT_EQ(p().cursorRow, 25);
}

TEST_F(TextLayer, ReadLineEndsTheRunWhenTheKeysRunOut) {
  t.keys().QueueText("abc");
  try {
    p().ReadLine("Name: ");
    FAIL() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

}  // namespace
}  // namespace vordix
