// The palette's 6-bit levels as 8-bit ones, one rounding for all: what the
// window shows, what a screenshot holds and what the page draws are the same
// colours.
#pragma once

#include <cstdint>

namespace vordix {

// 0..63 spread evenly over 0..255 and rounded (63 is 255, 32 is 130).
constexpr std::uint8_t EightBitLevel(unsigned six) {
  return static_cast<std::uint8_t>(((six & 63u) * 255u + 31u) / 63u);
}

}  // namespace vordix
