// One image of a picture file: its LZW code stream drawn into a 320x200
// screen of the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/platform.h"

namespace vordix::picture {

// The screen an image is drawn into.
using ScreenSpan = std::span<std::uint8_t, kScreenWidth * kScreenHeight>;

// Where an image sits and how its rows are stored. The four numbers are
// signed 16-bit values as the file holds them.
struct ImageLayout {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int minimumCodeSize = 2;
};

enum class ImageEnd {
  kDone,   // end code seen: the block loop goes on after the sub-block in hand
  kStop,   // the picture ends here (bad code, damaged or cut-off data)
  kNoEnd,  // an empty sub-block where codes were still due: the end code is
           // missing, a fatal "Illegal function call" for the game
};

constexpr int kTableSize = 4096;
// The largest minimum code size whose clear and end codes fit the tables.
constexpr int kLargestMinimumCodeSize = 11;

// One string of the table: `prefix`, the code of all but its last value;
// `suffix`, that last value; `length`, its length when known (1 for a single
// value, one more than its prefix's for a string made on a prefix of known
// length, 0 for the clear and end codes and for strings made on an unknown
// one); `first`, its first value, good only when the length is known.
// Values are only ever drawn, so their low byte is all that is kept; the
// entry stays small enough for the table to sit in the fastest cache.
struct TableEntry {
  std::uint16_t prefix;
  std::uint16_t length;
  std::uint8_t suffix;
  std::uint8_t first;
};

// Everything that lasts from one image to the next within one picture: the
// string table, the previous code and the first value of the latest string,
// and whether a frame has been started at (0, 0).
struct DecoderState {
  // Nothing is cleared up front: entries below `filled` have been made or
  // cleared, and an entry is cleared only when the picture first reaches
  // it (an undefined code after a clear code reads as a fresh table's empty
  // entry), so a picture costs no more than its codes.
  DecoderState() {}  // user-provided, so that no caller zero-fills the tables

  std::array<TableEntry, kTableSize> table;
  // Where an entry's string was drawn straight onto the screen in this image
  // (each screen pixel is drawn at most once per image), or -1.
  std::array<std::int32_t, kTableSize> where;
  std::array<std::uint8_t, kTableSize> stack;
  std::array<std::uint8_t, kTableSize + 1> run;
  int filled = 0;
  int previous = 0;
  int firstValue = 0;
  bool frameStarted = false;
};

// Called when a later frame starts drawing at (0, 0): it returns when the
// frame may be shown.
using FrameWait = std::function<void()>;

// Decodes the LZW data that starts at `position` (the first length byte after
// the minimum code size) into `screen`. On kDone `position` is just after the
// sub-block in which the end code was found.
ImageEnd DecodeImage(ScreenSpan screen, DecoderState& state, const ImageLayout& layout,
                     std::span<const std::uint8_t> file, std::size_t& position, const FrameWait& waitForFrame);

}  // namespace vordix::picture
