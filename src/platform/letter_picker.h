// The letters a player with only a game pad types a name with: a grid drawn
// over the game while it reads a line. The pad's directions move the choice
// (round the edges), A types the chosen letter, B deletes the last one and
// Start (or the grid's "End") ends the line. The window and the page both
// drive it; what it types goes into the key buffer like any typed key.
#pragma once

#include <string>

#include "platform/overlay.h"

namespace vordix {

// What the picker is told: a direction, or a pad button.
enum class PickerButton { kUp, kDown, kLeft, kRight, kA, kB, kStart, kOther };

class LetterPicker {
 public:
  static constexpr int kColumns = 13;
  static constexpr int kRows = 7;

  // A press of a button, or a repeat of a held direction: moves the choice,
  // or gives the key to type ("" when none): a character code of the PC,
  // Backspace ("\b") or Enter ("\r").
  std::string Press(PickerButton button);
  // Back to the first letter, for the next line.
  void Reset() { row_ = column_ = 0; }

  // The key of a cell (as Press gives it for A).
  static std::string KeyAt(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }
  // Counts the moves of the choice: a drawing older than this is stale.
  int moves() const { return moves_; }

  // The grid under the name's box, the choice lit; the rest of the overlay
  // is left as it is.
  void Draw(Overlay& overlay) const;

 private:
  int row_ = 0;
  int column_ = 0;
  int moves_ = 0;
};

}  // namespace vordix
