// The 40x25 text layer over the graphics screen, and line input.
//
// The cursor column runs from 1 to 41: 41 means the row is full and the next
// character goes to column 1 of the row below. Moving below row 25 scrolls
// the whole screen up by one text row (8 pixels, the new bottom row colour 0),
// as the PC's screen did, so text never lands outside the screen and a long
// typed line stays visible.
#include <algorithm>
#include <cstring>

#include "platform/font.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace vordix {
namespace {

void ScrollUpOneRow(Platform& p) {
  constexpr std::size_t kRowBytes = static_cast<std::size_t>(kScreenWidth) * 8;
  std::memmove(p.screen.data(), p.screen.data() + kRowBytes, p.screen.size() - kRowBytes);
  std::memset(p.screen.data() + p.screen.size() - kRowBytes, 0, kRowBytes);
}

void NextRow(Platform& p) {
  p.cursorColumn = 1;
  if (p.cursorRow >= kTextRows) {
    p.cursorRow = kTextRows;
    ScrollUpOneRow(p);
  } else {
    ++p.cursorRow;
  }
}

// A colour in every byte of a screen row of a cell.
std::uint64_t ColourBytes(int colour) { return static_cast<std::uint64_t>(colour & 0xFF) * 0x0101010101010101u; }

void PaintRow(std::uint8_t* at, std::uint64_t mask, std::uint64_t colours) {
  const std::uint64_t row = mask & colours;
  std::memcpy(at, &row, sizeof row);
}

// Paints the cell whole: glyph pixels in the text colour, the rest colour 0,
// one store per pixel row.
void PaintCell(std::uint8_t* cell, const GlyphRowMasks& rows, std::uint64_t colours) {
  PaintRow(cell, rows[0], colours);
  PaintRow(cell + 1 * kScreenWidth, rows[1], colours);
  PaintRow(cell + 2 * kScreenWidth, rows[2], colours);
  PaintRow(cell + 3 * kScreenWidth, rows[3], colours);
  PaintRow(cell + 4 * kScreenWidth, rows[4], colours);
  PaintRow(cell + 5 * kScreenWidth, rows[5], colours);
  PaintRow(cell + 6 * kScreenWidth, rows[6], colours);
  PaintRow(cell + 7 * kScreenWidth, rows[7], colours);
}

std::uint8_t* CellPixels(Platform& p, int row, int column) {
  return p.screen.data() + static_cast<std::size_t>(row - 1) * 8 * kScreenWidth +
         static_cast<std::size_t>(column - 1) * 8;
}

bool Printable(const std::string& key) {
  if (key.size() != 1) return false;
  const auto code = static_cast<unsigned char>(key[0]);
  return code >= 32 && code != 127;
}

constexpr std::size_t kMaxLine = 255;

}  // namespace

void Platform::WriteCharacter(unsigned char code) {
  cursorRow = std::clamp(cursorRow, 1, kTextRows);
  cursorColumn = std::clamp(cursorColumn, 1, kTextColumns + 1);
  if (cursorColumn > kTextColumns) NextRow(*this);
  PaintCell(CellPixels(*this, cursorRow, cursorColumn), glyphMasks_[code], ColourBytes(textColour));
  ++cursorColumn;
}

void Platform::PrintTextInline(std::string_view text) {
  // The usual case: the cursor on the grid and the whole text fitting in
  // what is left of its row.
  if (cursorRow >= 1 && cursorRow <= kTextRows && cursorColumn >= 1 && cursorColumn <= kTextColumns + 1 &&
      text.size() <= static_cast<std::size_t>(kTextColumns + 1 - cursorColumn)) {
    std::uint8_t* cell = CellPixels(*this, cursorRow, cursorColumn);
    const std::uint64_t colours = ColourBytes(textColour);
    for (char c : text) {
      PaintCell(cell, glyphMasks_[static_cast<unsigned char>(c)], colours);
      cell += 8;
    }
    cursorColumn += static_cast<int>(text.size());
    return;
  }
  const int remaining = kTextColumns + 1 - cursorColumn;
  if (cursorColumn != 1 && text.size() > static_cast<std::size_t>(std::max(remaining, 0))) NextRow(*this);
  for (char c : text) WriteCharacter(static_cast<unsigned char>(c));
}

void Platform::PrintText(std::string_view text) {
  PrintTextInline(text);
  NextRow(*this);
}

void Platform::PrintNumber(float value) {
  NumberChars room;
  PrintText(NumberText(value, room));
}

// The cursor is the cell's two bottom pixel rows, as on the PC.
constexpr int kCursorTop = 6;

void Platform::StartLineCursor() {
  lineCursor_ = LineCursor{};
  int row = std::clamp(cursorRow, 1, kTextRows);
  int column = std::clamp(cursorColumn, 1, kTextColumns + 1);
  if (column > kTextColumns) {
    // The row is full: the next character starts the row below (a full
    // last row has no cell for the cursor until it scrolls).
    if (row == kTextRows) return;
    ++row;
    column = 1;
  }
  lineCursor_.cell = CellPixels(*this, row, column);
  for (int y = 0; y < 2; ++y) {
    std::memcpy(lineCursor_.under.data() + y * 8, lineCursor_.cell + (kCursorTop + y) * kScreenWidth, 8);
  }
  lineCursor_.active = true;
  ShowLineCursor(true);
}

void Platform::ShowLineCursor(bool on) {
  if (!lineCursor_.active || on == lineCursor_.shown) return;
  for (int y = 0; y < 2; ++y) {
    std::uint8_t* at = lineCursor_.cell + (kCursorTop + y) * kScreenWidth;
    if (on) {
      std::memset(at, textColour, 8);
    } else {
      std::memcpy(at, lineCursor_.under.data() + y * 8, 8);
    }
  }
  lineCursor_.shown = on;
}

void Platform::EndLineCursor() {
  ShowLineCursor(false);
  lineCursor_.active = false;
}

std::string Platform::ReadLine(std::string_view prompt) {
  PrintTextInline(prompt);
  std::string line;
  for (;;) {
    StartLineCursor();
    const std::string key = backend_->WaitKey(*this);
    EndLineCursor();
    if (key == keys::kEnter) break;
    if (key == keys::kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      // Back to the cell of the character removed, which may end the row
      // above; then blank it.
      if (cursorColumn > 1) {
        --cursorColumn;
      } else {
        --cursorRow;
        cursorColumn = kTextColumns;
      }
      WriteCharacter(' ');
      --cursorColumn;
      continue;
    }
    if (!Printable(key) || line.size() >= kMaxLine) continue;
    line += key;
    WriteCharacter(static_cast<unsigned char>(key[0]));
  }
  NextRow(*this);
  return line;
}

}  // namespace vordix
