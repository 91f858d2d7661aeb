// The pad's letter picker: where its steps go, what each cell types, and
// that a name with an accented letter can be picked whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/keys.h"
#include "platform/letter_picker.h"

namespace vordix {
namespace {

using B = PickerButton;

// The presses that take the picker from where it is to the cell that types
// `key`, then A.
std::vector<B> PressesFor(const LetterPicker& picker, const std::string& key) {
  // The walk goes only down and right, wrapping with the modulo, so it works from any starting
  // cell: from row 5 to row 1 of the seven it is three downs (6, 0, 1).
  for (int row = 0; row < LetterPicker::kRows; ++row) {
    for (int column = 0; column < LetterPicker::kColumns; ++column) {
      if (LetterPicker::KeyAt(row, column) != key) continue;
      std::vector<B> presses;
      for (int r = picker.row(); r != row; r = (r + 1) % LetterPicker::kRows) presses.push_back(B::kDown);
      // One press per column holds in the rows above the last. In the last row a single step
      // crosses a whole wide cell, so keys there need another count.
      for (int c = picker.column(); c != column; c = (c + 1) % LetterPicker::kColumns) presses.push_back(B::kRight);
      presses.push_back(B::kA);
      return presses;
    }
  }
  ADD_FAILURE() << "no cell types " << key;
  return {};
}

TEST(LetterPicker, StepsGoRoundTheEdges) {
  struct Case {
    std::vector<B> presses;
    int row, column;
  };
  // Going right in the last row lands on a wide cell's first column (0, 4, 9), going left on its
  // last (12, 8).
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{B::kLeft}, 0, 12},
      {{B::kUp}, 6, 0},
      {{B::kRight, B::kRight, B::kDown}, 1, 2},
      {{B::kUp, B::kDown}, 0, 0},
      // The last row's wide cells: one step goes from one to the next.
      {{B::kUp, B::kRight}, 6, 4},
      {{B::kUp, B::kRight, B::kRight}, 6, 9},
      {{B::kUp, B::kRight, B::kRight, B::kRight}, 6, 0},
      {{B::kUp, B::kLeft}, 6, 12},
      {{B::kUp, B::kLeft, B::kLeft}, 6, 8},
      // B, Start and other buttons do not move the choice.
      {{B::kB, B::kStart, B::kOther, B::kA}, 0, 0},
  };
  for (const Case& c : cases) {
    LetterPicker picker;
    for (B press : c.presses) picker.Press(press);
    EXPECT_EQ(picker.row(), c.row) << c.presses.size();
    EXPECT_EQ(picker.column(), c.column) << c.presses.size();
  }
}

TEST(LetterPicker, EveryCellTypesAKeyTheGameTakes) {
  std::set<std::string> seen;
  for (int row = 0; row < LetterPicker::kRows; ++row) {
    for (int column = 0; column < LetterPicker::kColumns; ++column) {
      const std::string key = LetterPicker::KeyAt(row, column);
      ASSERT_EQ(key.size(), 1u) << row << "," << column;
      // Without the cast a code such as 0x89 would be negative where char is signed, and fail the
      // lower bound.
      const auto code = static_cast<unsigned char>(key[0]);
      // The last row is left out because its wide cells repeat one key over several columns.
      if (row < LetterPicker::kRows - 1) {
        EXPECT_TRUE(seen.insert(key).second) << "twice: " << CharacterOfCode(code);
        EXPECT_GE(code, 32) << row << "," << column;
        EXPECT_NE(code, 127);
      }
    }
  }
  EXPECT_EQ(seen.size(), 6u * 13u);
  EXPECT_TRUE(seen.count("\x89")) << "e with diaeresis";
  EXPECT_EQ(LetterPicker::KeyAt(6, 0), " ");
  EXPECT_EQ(LetterPicker::KeyAt(6, 5), std::string(keys::kBackspace));
  EXPECT_EQ(LetterPicker::KeyAt(6, 12), std::string(keys::kEnter));
  // One past the last row and one before the first column: both give an empty text.
  EXPECT_EQ(LetterPicker::KeyAt(7, 0), "");
  EXPECT_EQ(LetterPicker::KeyAt(0, -1), "");
  LetterPicker picker;
  EXPECT_EQ(picker.Press(B::kB), std::string(keys::kBackspace));
  EXPECT_EQ(picker.Press(B::kStart), std::string(keys::kEnter));
}

TEST(LetterPicker, PicksANameWithAnAccentedLetter) {
  LetterPicker picker;
  std::string typed;
  std::string name;
  name += "Zo";
  name += *CodeOfCharacter(U'ë');
  for (char c : name) {
    // The presses are worked out once per letter, from where the last letter left the picker. What
    // every press returns is added, so a step that typed something would spoil the result.
    for (B press : PressesFor(picker, std::string(1, c))) typed += picker.Press(press);
  }
  // B erases without leaving the cell, so the next letter, the same one, needs only A.
  typed += picker.Press(B::kB);
  for (B press : PressesFor(picker, std::string(1, *CodeOfCharacter(U'ë')))) typed += picker.Press(press);
  EXPECT_EQ(typed, name + "\b" + name.substr(2));
}

TEST(LetterPicker, StandsUnderTheNameBox) {
  Overlay overlay{};
  LetterPicker picker;
  picker.Draw(overlay);
  // An overlay with nothing drawn keeps these starting values and passes both edge checks; only
  // the count of lit pixels catches it.
  int top = kOverlayHeight, bottom = 0, lit = 0;
  for (int y = 0; y < kOverlayHeight; ++y) {
    for (int x = 0; x < kOverlayWidth; ++x) {
      const std::uint32_t pixel = overlay[static_cast<std::size_t>(y * kOverlayWidth + x)];
      if (pixel == 0) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      lit += pixel == overlay_colour::kChoice ? 1 : 0;
    }
  }
  EXPECT_GE(top, 14 * 8) << "the name's box (text rows 8 to 14) stays clear";
  EXPECT_LT(bottom, kOverlayHeight);
  EXPECT_GT(lit, 50) << "the chosen cell is lit";
}

}  // namespace
}  // namespace vordix
