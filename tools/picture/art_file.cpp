/*
 * Turns the text of a picture into palette indices and colours in one pass over its lines. Blank
 * lines and comment lines are dealt with first; after that a line is pixels while `row` is 0 or
 * more, and a command otherwise. Commands act on what has been read so far, so the size and the
 * keys must come before the rows that use them. On failure the picture may be left partly filled.
 */
#include "art_file.h"

#include <map>
#include <sstream>

#include "platform/palette_levels.h"
#include "platform/platform.h"

namespace vordix::tools {
namespace {

// Takes exactly `count` numbers. Anything after them fails too: "320 200 1" and "320 200x" are
// both refused as a size.
bool ReadNumbers(std::istringstream& in, int* values, int count, int low, int high) {
  for (int i = 0; i < count; ++i) {
    if (!(in >> values[i]) || values[i] < low || values[i] > high) return false;
  }
  std::string rest;
  return !(in >> rest);
}

}  // namespace

bool ParseArt(const std::string& text, ArtPicture& picture, std::string& error) {
  std::map<char, int> keys;
  int highest = -1;
  int atX = 0, atY = 0, row = -1;  // row < 0: not inside rows
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  const auto setColour = [&](int index, const int* rgb) {
    for (int c = 0; c < 3; ++c) picture.rgb[3 * index + c] = static_cast<std::uint8_t>(rgb[c]);
    highest = std::max(highest, index);
  };

  while (std::getline(lines, line)) {
    ++number;
    // Without this, a file with "\r\n" line ends would have no empty lines to end the rows, and
    // each row would end in a character without a key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      row = -1;
      continue;
    }
    // Tested before the rows, so a comment among them takes up no row. This is also why '#' cannot
    // be a key.
    if (line[0] == '#') continue;
    if (row >= 0) {
      if (picture.width == 0) return fail("rows before size");
      // With a width of 320 and rows starting at x 318, two characters fit (318 + 2 = 320) and
      // three are refused. A shorter row leaves the pixels to its right as they were.
      if (atY + row >= picture.height || atX + static_cast<int>(line.size()) > picture.width) {
        return fail("row outside the picture");
      }
      for (std::size_t i = 0; i < line.size(); ++i) {
        const auto key = keys.find(line[i]);
        if (key == keys.end()) return fail(std::string("no key for '") + line[i] + "'");
        picture.pixels[static_cast<std::size_t>(atY + row) * picture.width + atX + i] =
            static_cast<std::uint8_t>(key->second);
      }
      ++row;
      continue;
    }
    const std::size_t comment = line.find(" #");
    if (comment != std::string::npos) line.resize(comment);
    std::istringstream in(line);
    std::string word;
    in >> word;
    int v[5] = {};
    if (word == "size") {
      if (!ReadNumbers(in, v, 2, 1, 65535)) return fail("size needs a width and a height");
      picture.width = v[0];
      picture.height = v[1];
      // A second size line clears everything drawn before it.
      picture.pixels.assign(static_cast<std::size_t>(v[0]) * v[1], 0);
    } else if (word == "palette") {
      std::string base, rest;
      in >> base;
      if (in >> rest) return fail("palette takes one word");
      if (base == "vga") {
        const auto& vga = DefaultPalette();
        for (int i = 0; i < 768; ++i) picture.rgb[i] = EightBitLevel(vga[i]);
        // The full palette counts as needed, so the picture gets 256 entries however few its
        // pixels use.
        highest = 255;
      } else if (base == "black") {
        // Also wipes colours set on earlier lines, so the palette line belongs before them.
        picture.rgb.fill(0);
      } else {
        return fail("palette is vga or black");
      }
    } else if (word == "colour") {
      if (!ReadNumbers(in, v, 4, 0, 255)) return fail("colour needs an entry and red, green, blue");
      setColour(v[0], v + 1);
    } else if (word == "key") {
      std::string character;
      in >> character;
      // "key # 5" fails here as well: the comment cut above has left only "key", and the character
      // is empty.
      if (character.size() != 1 || character[0] == '#') return fail("a key is one character other than #");
      std::string restText;
      std::getline(in, restText);
      std::istringstream rest(restText);
      // Tries for five numbers so that one too many is noticed. A good line is read to its end; in
      // "255 x" the x stops the reading early, eof is not set and the line is refused.
      int count = 0;
      while (count < 5 && rest >> v[count]) ++count;
      if ((count != 1 && count != 4) || !rest.eof() || v[0] < 0 || v[0] > 255) {
        return fail("key needs an entry, and optionally red, green, blue");
      }
      for (int c = 1; c < count; ++c) {
        if (v[c] < 0 || v[c] > 255) return fail("colour values are 0 to 255");
      }
      if (count == 4) setColour(v[0], v + 1);
      highest = std::max(highest, v[0]);
      // Pixels store the entry, not the character, so giving a character a new entry later leaves
      // the rows already drawn unchanged.
      keys[character[0]] = v[0];
    } else if (word == "at") {
      if (!ReadNumbers(in, v, 2, 0, 65535)) return fail("at needs x and y");
      atX = v[0];
      atY = v[1];
      row = 0;
    } else {
      return fail("unknown line '" + word + "'");
    }
  }
  if (picture.width == 0) {
    error = "no size line";
    return false;
  }
  picture.entries = highest + 1;
  // Keys have already raised `highest`, so this matters for uncovered pixels: with only a size
  // line, `highest` is -1 and entries 0, and the pixels of colour 0 make it 1.
  for (std::uint8_t p : picture.pixels) picture.entries = std::max(picture.entries, p + 1);
  return true;
}

}  // namespace vordix::tools
