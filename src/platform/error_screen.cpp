/*
 * Shows the message that ended the program in the palette's most visible colour, broken into rows
 * that fit the screen, then holds the screen until a key comes or WaitKey throws ProgramEnd.
 */
#include "platform/error_screen.h"

#include <string>
#include <string_view>

#include "platform/backend.h"

namespace vordix {

void PrintWrapped(Platform& platform, std::string_view text) {
  constexpr std::size_t kWidth = kTextColumns;
  while (text.size() > kWidth) {
    // The cut falls after the last space or slash in the row, or at full width if there is none,
    // so at least one character goes each time round.
    std::size_t cut = text.substr(0, kWidth).find_last_of(" /");
    cut = cut == std::string_view::npos ? kWidth : cut + 1;
    std::string_view row = text.substr(0, cut);
    if (row.size() > 1 && row.back() == ' ') row.remove_suffix(1);
    platform.PrintText(row);
    text.remove_prefix(cut);
  }
  platform.PrintText(text);
}

// Colour 0 is never chosen, and a tie keeps the lower number; an all-black palette gives 1.
int BrightestColour(const Platform& platform) {
  int best = 1;
  int bestLight = -1;
  for (int colour = 1; colour < 256; ++colour) {
    const std::uint8_t* rgb = &platform.palette[static_cast<std::size_t>(colour) * 3];
    // Green looks brightest, blue darkest.
    const int light = 3 * rgb[0] + 6 * rgb[1] + rgb[2];
    if (light > bestLight) {
      best = colour;
      bestLight = light;
    }
  }
  return best;
}

void ShowErrorAndWait(Platform& platform, const ProgramEnd& end) {
  platform.SetGraphicsMode();
  if (platform.cursorColumn != 1) platform.PrintText("");
  platform.SetTextColour(static_cast<float>(BrightestColour(platform)));
  PrintWrapped(platform, end.message);
  if (!end.detail.empty()) PrintWrapped(platform, end.detail);
  WaitForKeyToQuit(platform);
}

void WaitForKeyToQuit(Platform& platform) {
  platform.PrintText("");
  platform.PrintText("Press a key to quit.");
  // Keys pressed before the prompt must not count as the answer to it.
  platform.keyBuffer.Clear();
  try {
    platform.backend().WaitKey(platform);
  } catch (const ProgramEnd&) {
    // The window was closed (or a replayed session has no keys left).
  }
}

}  // namespace vordix
