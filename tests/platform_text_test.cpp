/*
 * Drives the platform's text layer through a headless game and reads the result back from the
 * screen. Printing tests place the cursor, print, and then compare both the cells and the cursor's
 * new place on a grid of 25 rows by 40 columns, each cell 8x8 pixels. Line input tests queue the
 * keys before ReadLine is called, because it takes them from that queue until Enter arrives, or
 * ends the run with ProgramEnd when the queue is empty. The last tests compare single cells pixel
 * by pixel to find the input cursor.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/font.h"
#include "platform/keys.h"
#include "platform/screen_text.h"
#include "support/test_game.h"

namespace vordix {
namespace {

// GoogleTest builds a new fixture for each test, so screen, cursor, colour and queued keys never
// carry over from one test to the next.
class TextLayer : public ::testing::Test {
 protected:
  Platform& p() { return t.platform(); }
  testing::TestGame t;
};

// One print from a given cursor. A text that does not fit in the rest of its row starts on the
// next one, so the landing place is listed apart from the start.
struct PrintCase {
  const char* name;
  int row, column;
  std::string text;
  bool inline_;
  int textRow, textColumn;  // where the text's first character lands
  int endRow, endColumn;
};

TEST_F(TextLayer, PrintTextWrapsAndMovesAsTheTableSays) {
  // From column c there are 41 - c cells left: "Hello" fits at column 36 with 5, but at 37 only 4
  // are left and it moves down. The 45 characters from row 6, column 20 start on row 7, put 5 on
  // row 8 and end on row 9. Column 41 as an end means the row is full and the wrap is still to
  // come.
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
    // The part on the landing row: for 45 characters at column 1 it is min(45, 40) = 40, which
    // leaves 5 to look for at the start of the row below.
    const int first = std::min<int>(static_cast<int>(c.text.size()), 41 - c.textColumn);
    EXPECT_EQ(TextAt(p(), c.textRow, c.textColumn, first), c.text.substr(0, first));
    if (c.text.size() > static_cast<std::size_t>(first)) {
      EXPECT_EQ(TextAt(p(), c.textRow + 1, 1, static_cast<int>(c.text.size()) - first), c.text.substr(first));
    }
  }
}

TEST_F(TextLayer, FullRowThenMoreTextGoesToTheNextRow) {
  p().MoveCursor(5, 36);
  // This fills columns 36 to 40 and leaves the cursor at column 41 of row 5; only the next
  // character moves it to row 6.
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
  // The background is neither 0 nor the text colour, so a pixel of a cell that was left unpainted
  // would show as 9. Row 2, column 3 begins at pixel x = 16, y = 8.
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

// Printing in colour 0 sets lit and unlit pixels alike to 0. The six cells from column 4 cover x =
// 24 to 71, and y = 28 runs through the middle of row 4.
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

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Positions are then held within 1
// to 25 and 1 to 40, while colours are only rounded here.
TEST_F(TextLayer, ColourAndCursorAreRoundedHalfToEvenAndKeptOnTheGrid) {
  struct Case {
    float row, column;
    int expectRow, expectColumn;
  } cases[] = {{2.5f, 3.5f, 2, 4}, {0, 0, 1, 1},     {-7, -1, 1, 1},
               {30, 50, 25, 40},   {25, 40, 25, 40}, {24.5f, 39.5f, 24, 40}};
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
  // The move to a new row after the text is what scrolls: "Bottom" goes up to row 24, "Top" leaves
  // the screen, and the cursor stays on row 25.
  p().PrintText("Bottom");
  EXPECT_EQ(TextAt(p(), 24, 1, 6), "Bottom");
  EXPECT_EQ(TextAt(p(), 25, 1, 6), "      ");
  EXPECT_EQ(TextAt(p(), 1, 1, 3), "   ");
  EXPECT_EQ(p().cursorRow, 25);
  EXPECT_EQ(p().cursorColumn, 1);

  // A long text from the last row stays on the screen, its end visible.
  p().ClearScreen();
  p().MoveCursor(25, 1);
  // 1560 letters fill 39 rows, so the last 7 characters start a fortieth. It too is written on row
  // 25, after 39 scrolls, which leaves the cursor at column 8.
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
  // The length is passed because the string would otherwise stop at its zero byte and hold only
  // two characters.
  p().PrintText(std::string("\x01\xFE\x00", 3));
  EXPECT_EQ(TextAt(p(), 12, 1, 3), "\x01\xFE ");  // code 0 is blank
  EXPECT_NE(CellColour(p(), 12, 2), 0);
}

struct LineCase {
  const char* name;
  std::vector<std::string> keys;  // Enter is added at the end
  std::string line;
  // The expected cells run past the end of the line, so that a deleted character still on the
  // screen fails the case.
  std::string shown;  // the cells after the prompt
};

// A key is a string, and one joins the line only if it is a single character that can be shown:
// the empty key, "ab", the arrow and the control codes are skipped, while codes from 0x81 up are
// taken. Backspace on an empty line does nothing and must not eat into the prompt.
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
    // The six characters of the prompt take columns 5 to 10, so typed text begins at column 11.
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
  // The first 255 of the 300 are kept and the other 45 are dropped as they come. Backspace then
  // removes the 255th, and "y" takes its place.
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
  // The first two backspaces clear "c" and "b" on row 12; the third must go back to row 11, column
  // 40, and delete the thirtieth "a".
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
  // The prompt and 50 letters need 56 cells, which scrolls once at the wrap, and Enter scrolls
  // again, so the prompt ends on row 23. The fiftieth letter stood at column 16 of the second row,
  // where "!" replaces it.
  EXPECT_EQ(p().ReadLine("Name: "), std::string(49, 'q') + "!");
  EXPECT_EQ(TextAt(p(), 23, 1, 6), "Name: ");
  EXPECT_EQ(TextAt(p(), 24, 15, 3), "q! ");  // 34 after the prompt, 16 below
  EXPECT_EQ(p().cursorRow, 25);
}

TEST_F(TextLayer, ReadLineEndsTheRunWhenTheKeysRunOut) {
  t.keys().QueueText("abc");
  // Caught by hand, not with EXPECT_THROW, so that the exit status can be checked as well.
  try {
    p().ReadLine("Name: ");
    FAIL() << "no end";
  } catch (const ProgramEnd& end) { EXPECT_EQ(end.status, 0); }
}

// The colours of the cell's 8x8 pixels, row by row.
std::vector<int> CellColours(const Platform& q, int row, int column) {
  std::vector<int> colours;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) colours.push_back(q.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y));
  }
  return colours;
}

// A blank cell with the two bottom rows of the cursor in `colour` (pixels
// above it as `under`).
std::vector<int> CursorCell(int colour, int under = 0) {
  std::vector<int> colours(64, under);
  for (int i = 48; i < 64; ++i) colours[static_cast<std::size_t>(i)] = colour;
  return colours;
}

TEST_F(TextLayer, ALineBeingReadShowsItsCursorAtTheInputPosition) {
  struct Case {
    const char* name;
    int row, column;              // where the prompt starts
    std::string typed;            // then the keys run out
    int cursorRow, cursorColumn;  // 0: no cell for it
  };
  // With the prompt at column 1, 34 letters bring the row to exactly 40 cells. The cursor then
  // shows at the start of the next row, but below row 25 there is none.
  const Case cases[] = {
      {"after the prompt", 11, 5, "", 11, 11},
      {"after typing", 11, 5, "ab", 11, 13},
      {"after a backspace", 11, 5, "ab\b", 11, 12},
      {"a full row: the next row's start", 11, 1, std::string(34, 'x'), 12, 1},
      {"a full last row: nowhere until it scrolls", 25, 1, std::string(34, 'x'), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestGame fresh;
    Platform& q = fresh.platform();
    fresh.keys().QueueText(c.typed);
    q.SetTextColour(14);
    q.MoveCursor(c.row, c.column);
    EXPECT_THROW(q.ReadLine("Name: "), ProgramEnd);
    // The run ended while the line was read: the picture shows the cursor.
    int cursors = 0;
    // Every cell is searched, so a cursor left behind at an earlier position is counted too.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 40; ++column) cursors += CellColours(q, row, column) == CursorCell(14) ? 1 : 0;
    }
    if (c.cursorRow == 0) {
      EXPECT_EQ(cursors, 0);
    } else {
      EXPECT_EQ(cursors, 1);
      EXPECT_EQ(CellColours(q, c.cursorRow, c.cursorColumn), CursorCell(14));
    }
  }
}

TEST_F(TextLayer, TheCursorBlinksOverWhatIsThereAndLeavesWithTheLine) {
  std::vector<std::vector<int>> seen;
  // A backend blinking the cursor while it waits for each key.
  class Blinking : public HeadlessBackend {
   public:
    explicit Blinking(std::vector<std::vector<int>>& seen) : seen_(seen) {}
    std::string WaitKey(Platform& platform) override {
      platform.ShowLineCursor(false);
      seen_.push_back(CellColours(platform, 3, 3));
      platform.ShowLineCursor(true);
      seen_.push_back(CellColours(platform, 3, 3));
      // ReadLine waits once for "a" and once for Enter, which ends the line, so these two keys are
      // enough.
      return keys_[next_++];
    }

   private:
    std::vector<std::vector<int>>& seen_;
    std::vector<std::string> keys_{"a", "\r"};
    std::size_t next_ = 0;
  };
  Platform q(std::make_unique<Blinking>(seen));
  q.FillBox(0, 0, 319, 199, 5);
  q.SetTextColour(2);
  // The prompt fills columns 1 and 2, which puts the input cursor in the cell at row 3, column 3
  // that the backend records.
  q.MoveCursor(3, 1);
  EXPECT_EQ(q.ReadLine("> "), "a");
  // Two waits with two pictures each; the first pair is from before "a" is typed.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::vector<int>(64, 5)) << "off: the cell as it was";
  EXPECT_EQ(seen[1], CursorCell(2, 5)) << "on: the underline in the text colour";
  // After the line, nothing of the cursor is left: "a" was written whole
  // over its first cell, the next is as it was.
  EXPECT_EQ(CellColours(q, 3, 4), std::vector<int>(64, 5));
  for (int y = 0; y < 8; ++y) EXPECT_NE(q.Pixel(16 + 3, 16 + y), 5) << "the cell of \"a\" is painted whole";
  // Outside line input the cursor is nowhere.
  q.ShowLineCursor(true);
  EXPECT_EQ(CellColours(q, 3, 4), std::vector<int>(64, 5));
}

}  // namespace
}  // namespace vordix
