/*
 * Checks the status read-out that DrawStatus writes: labels and values on the top two rows, and a
 * heart with a life figure for each ship kind present on rows 22 and 23. The tests set fields of
 * the game, draw, and read the text cells back from the platform. Several draw twice without
 * clearing, because what a second, shorter or absent value leaves of the first is part of the
 * expected result.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/screens.h"
#include "support/test_game.h"
#include "support/text_cells.h"

namespace vordix {
namespace {

using testing::CellColour;
using testing::RowText;
using testing::ShowsText;
using testing::TestGame;

class StatusTest : public ::testing::Test {
 protected:
  TestGame test;
  // Both references point into `test`, so it has to be declared before them.
  Game& game = test.game();
  Platform& p = test.platform();
};

TEST_F(StatusTest, TopRowsShowLabelsAndValues) {
  game.Points = 1234;
  game.Fuel = 87;
  game.ShipAttack[kPlayer] = 6;
  game.Shield = 2;
  game.Level = 10;
  DrawStatus(game);
  EXPECT_EQ(RowText(p, 1), " Pts:    Fuel:   Att:    Shld:   Lev:   ");
  // A number is written with a sign cell in front, blank when it is not negative. 1234 therefore
  // starts in column 1 and shows its first digit in column 2.
  EXPECT_EQ(RowText(p, 2), " 1234    87      6       2       10     ");
  // Each value's first digit stands under its label's first letter.
  for (int column : {2, 10, 18, 26, 34}) {
    EXPECT_EQ(CellColour(p, 1, column), 255) << column;
    EXPECT_EQ(CellColour(p, 2, column), 7) << column;
  }
  EXPECT_EQ(p.textColour, 7);
}

TEST_F(StatusTest, NegativeValueTakesTheLeadingCell) {
  game.Points = -5;
  DrawStatus(game);
  EXPECT_EQ(RowText(p, 2, 1, 4), "-5  ");
}

struct KindCase {
  int kind;
  int colour;
  // Five times the kind, so the read-outs stand five columns apart.
  int heartColumn;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind " << c.kind; }

class StatusKindTest : public StatusTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(StatusKindTest, PresentKindShowsHeartAndLifeThenBlanksWhenItLeaves) {
  const KindCase k = GetParam();
  // A kind counts as present while its ShipX is not 0; its life alone does not bring up the
  // read-out.
  game.ShipX[k.kind] = 120;
  game.ShipLife[k.kind] = 100;
  DrawStatus(game);
  EXPECT_TRUE(ShowsText(p, 22, k.heartColumn, "\x03", k.colour));
  // Sign cell, three digits and a trailing blank, starting one column left of the heart.
  EXPECT_EQ(RowText(p, 23, k.heartColumn - 1, 5), " 100 ");
  EXPECT_EQ(CellColour(p, 23, k.heartColumn), k.colour);

  game.ShipX[k.kind] = 0;
  DrawStatus(game);
  if (k.kind == kPlayer) {
    // The player's read-out stays even without a position.
    EXPECT_TRUE(ShowsText(p, 22, k.heartColumn, "\x03", k.colour));
    EXPECT_EQ(RowText(p, 23, k.heartColumn - 1, 5), " 100 ");
  } else {
    EXPECT_TRUE(testing::CellEmpty(p, 22, k.heartColumn));
    for (int c = k.heartColumn - 1; c < k.heartColumn + 4; ++c) EXPECT_TRUE(testing::CellEmpty(p, 23, c)) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatusKindTest,
                         ::testing::Values(KindCase{1, 14, 5}, KindCase{2, 64, 10}, KindCase{3, 96, 15},
                                           KindCase{4, 13, 20}, KindCase{5, 58, 25}, KindCase{6, 22, 30},
                                           KindCase{7, 255, 35}));

TEST_F(StatusTest, AbsentKindsLeaveOnlyThePlayerOnTheBottomRows) {
  game.ShipLife = {0, 80, 100, 100, 100, 100, 100, 100};
  // Kinds 2, 3 and 5 to 7 have life but no position, so besides the player only kind 4 shows, at
  // column 5 * 4 = 20.
  game.ShipX[4] = 200.5f;
  game.ShipLife[4] = 12;
  DrawStatus(game);
  EXPECT_EQ(RowText(p, 22), "    \x03              \x03                    ");
  EXPECT_EQ(RowText(p, 23), "    80             12                   ");
}

struct ShorterCase {
  float before;
  float after;
  std::string shown;  // cells 1 to 7 of row 2
};

void PrintTo(const ShorterCase& c, std::ostream* os) { *os << c.before << " then " << c.after; }

class StatusShorterTest : public StatusTest, public ::testing::WithParamInterface<ShorterCase> {};

// A value overwrites its sign cell, its digits and one trailing blank. After " 1000 ", writing " 5
// " replaces cells 1 to 3 and leaves the zeros in cells 4 and 5, giving " 5 00  ".
TEST_P(StatusShorterTest, ShorterValueOverLonger) {
  const ShorterCase c = GetParam();
  game.Points = c.before;
  DrawStatus(game);
  game.Points = c.after;
  DrawStatus(game);
  EXPECT_EQ(RowText(p, 2, 1, 7), c.shown);
}

// One digit fewer leaves nothing behind; two fewer leave the old tail.
INSTANTIATE_TEST_SUITE_P(Values, StatusShorterTest,
                         ::testing::Values(ShorterCase{100, 99, " 99    "}, ShorterCase{1000, 999, " 999   "},
                                           ShorterCase{10, 9, " 9     "}, ShorterCase{12345, 1000, " 1000  "},
                                           ShorterCase{1000, 5, " 5 00  "}, ShorterCase{-10, 7, " 7     "}));

TEST_F(StatusTest, WrittenCellsArePaintedWholeOverWhatLiesUnder) {
  p.FillBox(0, 0, 319, 199, 9);
  game.ShipX[2] = 50;
  DrawStatus(game);
  // A written blank cell is background again; a cell never written keeps
  // what was drawn there.
  EXPECT_TRUE(testing::CellEmpty(p, 2, 1));
  // Column 15 belongs to kind 3, which is absent: its heart cell is written as a blank, not
  // skipped.
  EXPECT_TRUE(testing::CellEmpty(p, 22, 15));
  EXPECT_EQ(p.Pixel(0, 0), 9);
  EXPECT_EQ(p.Pixel(8 * 39, 8 * 22), 9);
  EXPECT_EQ(CellColour(p, 1, 2), 255);
  EXPECT_EQ(p.Pixel(100, 100), 9);
}

}  // namespace
}  // namespace vordix
