// Source art: a picture written as text, pixel rows with a colour key.
//
//   # a comment
//   size 320 200            the picture's width and height
//   palette vga             start from the standard palette (or: black)
//   colour 255 255 255 255  palette entry, red, green, blue (0..255)
//   key W 255               a row character and the palette entry it draws
//   key a 40 200 120 40     ... and that entry's colour at the same time
//   at 0 0                  the rows that follow start at this pixel
//   ..WW..
//   .WaaW.
//                           (a blank line ends the rows)
//
// Pixels no row covers are colour 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vordix::tools {

struct ArtPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;     // width x height palette indices
  std::array<std::uint8_t, 768> rgb{};  // 8-bit red, green, blue per entry
  int entries = 0;                      // palette entries the file needs
};

// Reads art text. Returns false and sets `error` ("line 12: ...") when the
// text is not valid art.
bool ParseArt(const std::string& text, ArtPicture& picture, std::string& error);

}  // namespace vordix::tools
