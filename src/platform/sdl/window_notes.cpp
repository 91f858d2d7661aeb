/*
 * Draws into the overlay from back to front: dimming, box, then text. The held screen and the
 * controls card first fill the whole overlay, so nothing drawn before them remains, while a note
 * adds its box to what is there. A note's lines are cut before they are measured, since the box
 * grows leftwards from a fixed right edge to fit the longer one.
 */
#include "platform/sdl/window_notes.h"

#include <algorithm>
#include <array>
#include <string>

namespace vordix {
namespace {

using namespace overlay_colour;

constexpr int kWidth = kOverlayWidth;
constexpr int kHeight = kOverlayHeight;
// The rows under the lives' read-out (text rows 24 and 25).
constexpr int kNoteTop = 184;
// The most characters of a note's line.
constexpr std::size_t kNoteColumns = 38;

void ShadowedText(Overlay& overlay, int left, int top, std::string_view text, std::uint32_t colour) {
  OverlayText(overlay, left + 1, top + 1, text, kShadow);
  OverlayText(overlay, left, top, text, colour);
}

// The end of a line too long for a note, after "...".
std::string_view NoteLine(std::string_view line, std::string& room) {
  if (line.size() <= kNoteColumns) return line;
  // A 50-character line becomes "..." and its last 35 characters, 38 in all. The returned view
  // points into `room`, which must outlive it unchanged.
  room = "..." + std::string(line.substr(line.size() - (kNoteColumns - 3)));
  return room;
}

}  // namespace

void DrawHeldOverlay(WindowOverlay& overlay) {
  overlay.fill(kDim);
  constexpr std::string_view kText = "Click to continue";
  ShadowedText(overlay, (kWidth - OverlayTextWidth(kText)) / 2, (kHeight - 8) / 2, kText, kInk);
}

void DrawControlsOverlay(WindowOverlay& overlay) {
  struct Line {
    std::string_view keys;
    std::string_view what;
  };
  // Keys in the first 16 columns, what they do in the next 22.
  constexpr std::array<Line, 17> kLines = {{
      {"Arrows, 8 2 4 6", "move; after a move"},
      {"", "left or right the"},
      {"", "ship keeps gliding"},
      {"Space", "fire"},
      {"P or D", "pause"},
      {"Enter", "resume; start a game"},
      {"Esc", "quit"},
      {"F9, F10", "volume down, up"},
      {"F11", "sound off or on"},
      {"F12", "screenshot 320x200"},
      {"Shift+F12", "screenshot as seen"},
      {"Alt+Enter", "full screen"},
      {"Game pad", "d-pad/stick move,"},
      {"", "A fire, Y pause,"},
      {"", "Start is Enter"},
      {"F1", "this card"},
      {"", ""},
  }};
  overlay.fill(kDim);
  FillOverlay(overlay, 4, 4, kWidth - 4, kHeight - 4, kBox);
  constexpr std::string_view kTitle = "Controls";
  ShadowedText(overlay, (kWidth - OverlayTextWidth(kTitle)) / 2, 8, kTitle, kInk);
  // Seventeen rows, 9 apart, put the last at 22 + 16 * 9 = 166, clear of the closing line at 184.
  int top = 22;
  for (const Line& line : kLines) {
    OverlayText(overlay, 12, top, line.keys, kKey);
    OverlayText(overlay, 12 + 17 * 8, top, line.what, kInk);
    top += 9;
  }
  constexpr std::string_view kBack = "F1, Esc or Enter: back to the game";
  OverlayText(overlay, (kWidth - OverlayTextWidth(kBack)) / 2, kHeight - 16, kBack, kKey);
}

void DrawNoteOverlay(WindowOverlay& overlay, std::string_view text) {
  std::array<std::string_view, 2> lines{text, {}};
  if (const std::size_t cut = text.find('\n'); cut != std::string_view::npos) {
    // Only the first line break splits; a text that ends with it has an empty second line and is
    // drawn as one.
    lines = {text.substr(0, cut), text.substr(cut + 1)};
  }
  std::array<std::string, 2> rooms;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = NoteLine(lines[i], rooms[i]);
  const bool two = !lines[1].empty();
  const int width = static_cast<int>(std::max(lines[0].size(), lines[1].size())) * 8;
  const int right = kWidth - 4;
  // 38 characters are 304 wide and give 316 - 304 - 8 = 4, the same margin as on the right; the 8
  // is 4 pixels of padding at each side.
  const int left = right - width - 8;
  // One line stands in the middle of the two rows; two fill them.
  const int top = two ? kNoteTop : kNoteTop + 2;
  FillOverlay(overlay, left, top, right, two ? kHeight : kHeight - 2, kBox);
  OverlayText(overlay, left + 4, two ? top : top + 4, lines[0], kInk);
  if (two) OverlayText(overlay, left + 4, top + 8, lines[1], kInk);
}

}  // namespace vordix
