// Prints the game's decimal text of singles over a sweep of bit patterns (the
// shortest text, and the number text of the screen and the table with the
// single it reads back as), and
// the single and double it reads from generated decimal texts, one line
// each: built natively and for WebAssembly, the two outputs must be the same
// (tests/web/same_decimals.sh).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/decimal.h"
#include "platform/platform.h"

int main() {
  using namespace vordix;
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
    float value = 0;
    const auto pattern = static_cast<std::uint32_t>(bits);
    std::memcpy(&value, &pattern, sizeof value);
    // The number text of the screen and the table, and the single it reads
    // back as.
    const std::string number = NumberText(value);
    const float back = NumberOfItem(number);
    std::uint32_t backBits = 0;
    std::memcpy(&backBits, &back, sizeof back);
    std::printf("%08x %s %s %08x\n", pattern, SingleText(value).c_str(), number.c_str(), backBits);
  }
  // Decimal texts of 1 to 30 digits, a point anywhere or none, an exponent
  // or none, past both ends of the single's range.
  std::uint64_t state = 0x2545f4914f6cdd1du;
  auto next = [&state](std::uint64_t below) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % below;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string text = next(4) == 0 ? "-" : "";
    const std::uint64_t digits = 1 + next(next(3) == 0 ? 30 : 10);
    const std::uint64_t point = next(digits + 2);
    for (std::uint64_t d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + next(10));
    }
    if (next(3) != 0) text += "e" + std::to_string(static_cast<int>(next(700)) - 350);
    const float single = NearestSingle(text).value_or(-1.0f);
    const double wide = NearestDouble(text).value_or(-1.0);
    std::uint32_t singleBits = 0;
    std::uint64_t wideBits = 0;
    std::memcpy(&singleBits, &single, sizeof single);
    std::memcpy(&wideBits, &wide, sizeof wide);
    float seed = 0;
    const bool read = ReadSingle(text, seed);
    std::printf("%s %08x %016llx %d\n", text.c_str(), singleBits, static_cast<unsigned long long>(wideBits), read);
  }
  return 0;
}
