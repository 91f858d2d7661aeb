#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace vordix {
namespace {

// The 256-colour mode's start-up palette: sixteen text colours, sixteen
// greys, nine rings of 24 hues (three brightnesses, three saturations each),
// then eight blacks.
std::array<std::uint8_t, 768> BuildDefaultPalette() {
  std::array<std::uint8_t, 768> p{};
  static constexpr std::uint8_t kText[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  // Each ring: the five levels from low to high that a channel passes through.
  static constexpr std::uint8_t kRings[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                                {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                                {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int i = 0;
  for (const auto& c : kText) {
    p[3 * i] = c[0];
    p[3 * i + 1] = c[1];
    p[3 * i + 2] = c[2];
    ++i;
  }
  for (std::uint8_t g : kGreys) {
    p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = g;
    ++i;
  }
  for (const auto& ring : kRings) {
    // Blue, towards magenta, red, yellow, green, cyan and back to blue.
    for (int step = 0; step < 24; ++step) {
      const int phase = step / 4, k = step % 4;
      int r = 0, g = 0, b = 0;
      switch (phase) {
        case 0:
          r = k;
          g = 0;
          b = 4;
          break;
        case 1:
          r = 4;
          g = 0;
          b = 4 - k;
          break;
        case 2:
          r = 4;
          g = k;
          b = 0;
          break;
        case 3:
          r = 4 - k;
          g = 4;
          b = 0;
          break;
        case 4:
          r = 0;
          g = 4;
          b = k;
          break;
        default:
          r = 0;
          g = 4 - k;
          b = 4;
          break;
      }
      p[3 * i] = ring[r];
      p[3 * i + 1] = ring[g];
      p[3 * i + 2] = ring[b];
      ++i;
    }
  }
  return p;  // entries 248..255 stay black
}

}  // namespace

const std::array<std::uint8_t, 768>& DefaultPalette() {
  static const std::array<std::uint8_t, 768> palette = BuildDefaultPalette();
  return palette;
}

}  // namespace vordix
