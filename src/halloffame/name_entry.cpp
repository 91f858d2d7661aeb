/*
 * Draws the hall-of-fame box once, then takes typed lines until the item parser accepts one; a
 * refused line brings a message and a fresh prompt, without redrawing the box.
 */
#include "halloffame/name_entry.h"

namespace vordix {
namespace {

// The box, in the PC's line-drawing characters.
constexpr std::string_view kBoxTop =
    "\xDA\xC4\xC4\xC4 Hall Of Fame! \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr std::string_view kBoxSide = "\xB3                                 \xB3";
constexpr std::string_view kBoxBottom =
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
static_assert(kBoxTop.size() == 35 && kBoxSide.size() == 35 && kBoxBottom.size() == 35);

constexpr std::string_view kPrompt = "Name: ";

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::optional<std::string> NameItem(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  // A blank line is a valid empty name, not a refusal, so it ends the loop in EnterName.
  if (start == std::string_view::npos) return std::string();
  line.remove_prefix(start);

  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return std::string(line.substr(1));
    // Only spaces may follow the closing quote; a tab there refuses the line.
    if (!OnlyBlanks(line.substr(close + 1))) return std::nullopt;
    // For "A, B" the closing quote is at 5, so four characters from 1 are kept, comma included.
    return std::string(line.substr(1, close - 1));
  }

  if (line.find(',') != std::string_view::npos) return std::nullopt;
  // The first character is not blank, so a last one is always found. Trailing tabs stay.
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last + 1));
}

std::string EnterName(Game& game) {
  Platform& p = game.platform;
  p.ClearScreen();
  p.SetTextColour(15);
  p.MoveCursor(8, 1);
  p.PrintText(kBoxTop);
  for (int i = 0; i < 5; ++i) p.PrintText(kBoxSide);
  p.PrintText(kBoxBottom);

  p.SetTextColour(14);
  // The box takes rows 8 to 14, so row 11 is its middle.
  p.MoveCursor(11, 5);
  for (;;) {
    const std::optional<std::string> name = NameItem(p.ReadLine(kPrompt));
    if (name) return *name;
    // The cursor stands at the start of the row below the typed line; one
    // row more (the screen scrolls at the bottom), then the refusal.
    p.PrintText("");
    p.PrintText("Redo from start");
  }
}

}  // namespace vordix
