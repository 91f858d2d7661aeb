// Placeholder: the text layer, number text and line input.
#include "platform/platform.h"

namespace vordix {

// Only the low eight bits are kept: a colour that rounds to 256 becomes 0.
void Platform::SetTextColour(float colour) { textColour = RoundHalfEven(colour) & 0xFF; }
void Platform::MoveCursor(float row, float column) {
  cursorRow = RoundHalfEven(row);
  cursorColumn = RoundHalfEven(column);
}
void Platform::WriteCharacter(unsigned char) {}
void Platform::PrintText(std::string_view) { cursorColumn = 1; ++cursorRow; }
void Platform::PrintTextInline(std::string_view) {}
void Platform::PrintNumber(float value) { PrintText(NumberText(value)); }
std::string NumberDigits(float) { return "0"; }
// The first character is the sign, a space from zero up, so NumberDigits gets -3 as 3.
std::string NumberText(float value) { return (value < 0 ? "-" : " ") + NumberDigits(value < 0 ? -value : value) + " "; }
std::string Platform::ReadLine(std::string_view prompt) {
  PrintTextInline(prompt);
  std::string line;
  for (;;) {
    std::string key = backend_->WaitKey(*this);
    // Enter ends the line and is not stored in it.
    if (key == "\r") break;
    line += key;
  }
  // Moves the cursor to column 1 of the next row.
  PrintText("");
  return line;
}

}  // namespace vordix
