#include "platform/sdl/window_notes.h"

#include <algorithm>

#include "platform/font.h"

namespace vordix {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::uint32_t kClear = 0x00000000u;
constexpr std::uint32_t kDim = 0xB0000000u;  // black, two thirds opaque
constexpr std::uint32_t kBox = 0xE0000000u;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kShadow = 0xFF000000u;

void Fill(WindowOverlay& overlay, int x1, int y1, int x2, int y2, std::uint32_t colour) {
  for (int y = std::max(y1, 0); y < std::min(y2, kHeight); ++y) {
    for (int x = std::max(x1, 0); x < std::min(x2, kWidth); ++x)
      overlay[static_cast<std::size_t>(y * kWidth + x)] = colour;
  }
}

void Text(WindowOverlay& overlay, int left, int top, std::string_view text, std::uint32_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const GlyphBits& glyph = Glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) == 0) continue;
        const int x = left + static_cast<int>(i) * 8 + column;
        const int y = top + row;
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) overlay[static_cast<std::size_t>(y * kWidth + x)] = colour;
      }
    }
  }
}

int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * 8; }

}  // namespace

void DrawHeldOverlay(WindowOverlay& overlay) {
  overlay.fill(kDim);
  constexpr std::string_view kText = "Click to continue";
  const int left = (kWidth - TextWidth(kText)) / 2;
  const int top = (kHeight - 8) / 2;
  Text(overlay, left + 1, top + 1, kText, kShadow);
  Text(overlay, left, top, kText, kInk);
}

void DrawNoteOverlay(WindowOverlay& overlay, std::string_view text) {
  overlay.fill(kClear);
  text = text.substr(0, 38);
  const int right = kWidth - 4;
  const int left = right - TextWidth(text) - 8;
  Fill(overlay, left, kHeight - 20, right, kHeight - 4, kBox);
  Text(overlay, left + 4, kHeight - 16, text, kInk);
}

}  // namespace vordix
