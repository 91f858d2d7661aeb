// A captured screen rectangle: a 16-bit word holding 8 x width, a 16-bit
// height (both little-endian), then width x height colour bytes row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace vordix {

struct ImageBlock {
  std::vector<std::uint8_t> bytes;

  int Width() const { return bytes.size() < 4 ? 0 : (bytes[0] | (bytes[1] << 8)) / 8; }
  int Height() const { return bytes.size() < 4 ? 0 : (bytes[2] | (bytes[3] << 8)); }
  const std::uint8_t* Pixels() const { return bytes.data() + 4; }
  bool Empty() const { return bytes.size() < 4; }
};

}  // namespace vordix
