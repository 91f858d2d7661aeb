#include "platform/letter_picker.h"

#include <array>
#include <string_view>

#include "platform/keys.h"

namespace vordix {
namespace {

// The rows of letters, in the PC's character codes: capitals, small letters,
// digits and signs, and the accented letters names most often have.
constexpr std::array<std::string_view, LetterPicker::kRows - 1> kLetters = {
    "ABCDEFGHIJKLM",
    "NOPQRSTUVWXYZ",
    "abcdefghijklm",
    "nopqrstuvwxyz",
    "0123456789.-'",
    "\x80\x87\x82\x8A\x88\x89\x84\x94\x81\xA4\x8E\x99\x9A",  // Ç ç é è ê ë ä ö ü ñ Ä Ö Ü
};

// The last row: three wide cells over the columns [first, end).
struct WideCell {
  int first;
  int end;
  std::string_view label;
  std::string_view key;
};
constexpr std::array<WideCell, 3> kLastRow = {{
    {0, 4, "Space", " "},
    {4, 9, "Delete", keys::kBackspace},
    {9, 13, "End", keys::kEnter},
}};

const WideCell& WideCellAt(int column) {
  for (const WideCell& cell : kLastRow) {
    if (column < cell.end) return cell;
  }
  return kLastRow.back();
}

// Where the grid stands: under the name's box (text rows 8 to 14), above the
// bottom of the screen.
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 10;
constexpr int kWidth = LetterPicker::kColumns * kCellWidth + 8;
constexpr int kLeft = (kOverlayWidth - kWidth) / 2;
constexpr int kTop = 114;
constexpr int kGridTop = kTop + 12;

}  // namespace

std::string LetterPicker::KeyAt(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  if (row == kRows - 1) return std::string(WideCellAt(column).key);
  return std::string(1, kLetters[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
}

std::string LetterPicker::Press(PickerButton button) {
  if (button == PickerButton::kUp || button == PickerButton::kDown || button == PickerButton::kLeft ||
      button == PickerButton::kRight) {
    ++moves_;
  }
  switch (button) {
    case PickerButton::kUp: row_ = (row_ + kRows - 1) % kRows; break;
    case PickerButton::kDown: row_ = (row_ + 1) % kRows; break;
    case PickerButton::kLeft:
      // In the last row a step goes from one wide cell to the next.
      column_ = row_ == kRows - 1 ? (WideCellAt(column_).first + kColumns - 1) % kColumns
                                  : (column_ + kColumns - 1) % kColumns;
      break;
    case PickerButton::kRight:
      column_ = row_ == kRows - 1 ? WideCellAt(column_).end % kColumns : (column_ + 1) % kColumns;
      break;
    case PickerButton::kA: return KeyAt(row_, column_);
    case PickerButton::kB: return std::string(keys::kBackspace);
    case PickerButton::kStart: return std::string(keys::kEnter);
    case PickerButton::kOther: break;
  }
  return {};
}

void LetterPicker::Draw(Overlay& overlay) const {
  using namespace overlay_colour;
  const int height = kGridTop - kTop + kRows * kCellHeight + 2;
  FillOverlay(overlay, kLeft, kTop, kLeft + kWidth, kTop + height, kBox);
  constexpr std::string_view kHelp = "A type  B delete  Start end";
  OverlayText(overlay, kLeft + (kWidth - OverlayTextWidth(kHelp)) / 2, kTop + 2, kHelp, kKey);
  for (int row = 0; row < kRows; ++row) {
    const int y = kGridTop + row * kCellHeight;
    if (row == kRows - 1) {
      for (const WideCell& cell : kLastRow) {
        const int x1 = kLeft + 4 + cell.first * kCellWidth;
        const int x2 = kLeft + 4 + cell.end * kCellWidth;
        if (row == row_ && &cell == &WideCellAt(column_)) FillOverlay(overlay, x1, y, x2 - 2, y + kCellHeight, kChoice);
        OverlayText(overlay, x1 + (x2 - x1 - OverlayTextWidth(cell.label)) / 2, y + 1, cell.label, kInk);
      }
      continue;
    }
    for (int column = 0; column < kColumns; ++column) {
      const int x = kLeft + 4 + column * kCellWidth;
      if (row == row_ && column == column_) FillOverlay(overlay, x, y, x + kCellWidth, y + kCellHeight, kChoice);
      OverlayText(overlay, x + 4, y + 1, KeyAt(row, column), kInk);
    }
  }
}

}  // namespace vordix
