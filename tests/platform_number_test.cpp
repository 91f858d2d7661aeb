#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/screen_text.h"
#include "support/test_game.h"

namespace vordix {
namespace {

struct NumberCase {
  float value;
  const char* text;
};

// Expected texts worked out from the exact value of each single.
constexpr NumberCase kNumbers[] = {
    {0.0f, " 0 "},
    {-0.0f, " 0 "},
    {100.0f, " 100 "},
    {99.0f, " 99 "},
    {-2.5f, "-2.5 "},
    {0.1f, " .1 "},  // 0.100000001490116...
    {0.5f, " .5 "},
    {0.25f, " .25 "},
    {123.45f, " 123.45 "},  // 123.449996948..., rounds up at the eighth digit
    {12345.6789f, " 12345.68 "},
    {1.0f / 3.0f, " .3333333 "},
    {1234567.0f, " 1234567 "},
    {1234568.5f, " 1234569 "},  // a half goes up, not to even
    {9999999.0f, " 9999999 "},
    {12345678.0f, " 1.234568E+07 "},
    {10000000.0f, " 1E+07 "},
    {15000000.0f, " 1.5E+07 "},
    {16777215.0f, " 1.677722E+07 "},
    {9999999.5f, " 1E+07 "},  // the single nearest is 10000000
    {-1e10f, "-1E+10 "},
    {0.0000001f, " .0000001 "},
    {0.0000015f, " .0000015 "},
    {5e-7f, " .0000005 "},       // 4.99999987e-07 rounds up to one digit
    {1.234e-5f, " 1.234E-05 "},  // the last digit would stand eight places after the point
    {1e-8f, " 1E-08 "},
    {3.4e38f, " 3.4E+38 "},
    {std::numeric_limits<float>::max(), " 3.402823E+38 "},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    // Seven nines and a carry: the rounding crosses a power of ten.
    {9.9999999747524271e-07f, " .000001 "},
    {0.0099999997764825821f, " .01 "},
    {99999997952.0f, " 1E+11 "},
    // Seven nines that stay.
    {0.99999994f, " .9999999 "},
    {999999.9375f, " 999999.9 "},
    {0.099999994f, " 9.999999E-02 "},
    {99999992.0f, " 9.999999E+07 "},
};

TEST(NumberText, MatchesTheTable) {
  for (const NumberCase& c : kNumbers) {
    EXPECT_EQ(NumberText(c.value), c.text) << "value " << static_cast<double>(c.value);
    const std::string text = c.text;
    EXPECT_EQ(NumberDigits(c.value), text.substr(1, text.size() - 2)) << static_cast<double>(c.value);
    NumberChars room;
    room.fill('?');
    EXPECT_EQ(NumberText(c.value, room), c.text) << "in room, value " << static_cast<double>(c.value);
  }
}

TEST(NumberText, NeverFailsOnValuesThatAreNotNumbers) {
  EXPECT_EQ(NumberText(std::numeric_limits<float>::infinity()), " Inf ");
  EXPECT_EQ(NumberText(-std::numeric_limits<float>::infinity()), "-Inf ");
  EXPECT_EQ(NumberText(std::numeric_limits<float>::quiet_NaN()), " NaN ");
  NumberChars room;
  EXPECT_EQ(NumberText(-std::numeric_limits<float>::infinity(), room), "-Inf ");
  EXPECT_EQ(NumberText(std::numeric_limits<float>::quiet_NaN(), room), " NaN ");
}

// Every text has at most seven digits and reads back close to its value.
TEST(NumberText, KeepsSevenSignificantDigits) {
  std::uint32_t bits = 0x00000001u;
  for (int i = 0; i < 20000; ++i, bits += 0x0001A3D1u) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string digits = NumberDigits(value);
    int count = 0;
    for (char c : digits.substr(0, digits.find('E'))) count += (c >= '0' && c <= '9');
    EXPECT_LE(count, 7) << digits;
    const double back = std::strtod(digits.c_str(), nullptr);
    EXPECT_NEAR(back, std::fabs(value), std::fabs(value) * 5.0000001e-7) << digits;
    NumberChars room;
    EXPECT_EQ(NumberText(value, room), NumberText(value)) << digits;
    EXPECT_EQ(NumberText(-value, room), NumberText(-value)) << digits;
  }
}

TEST(PrintNumber, WritesTheTextAndMovesToTheNextRow) {
  testing::TestGame t;
  Platform& p = t.platform();
  p.MoveCursor(23, 4);
  p.PrintNumber(100);
  EXPECT_EQ(TextAt(p, 23, 4, 5), " 100 ");
  EXPECT_EQ(p.cursorRow, 24);
  EXPECT_EQ(p.cursorColumn, 1);
  p.MoveCursor(2, 38);  // " 12345 " does not fit in the three columns left
  p.PrintNumber(-12345);
  EXPECT_EQ(TextAt(p, 3, 1, 7), "-12345 ");
  EXPECT_EQ(TextAt(p, 2, 38, 3), "   ");
}

}  // namespace
// A score written to the table and read again is the same score, over every
// power of two a single has: NumberText, then the reading of the table's
// items, gives the text back. Where the nearest single to the text shows
// otherwise (at powers of ten: "1E+28" is nearest to 9.999999E+27) the read
// takes the single next to it; any other decimal reads as the C library's
// nearest single.
TEST(NumberText, ReadsBackAsTheSameTextOverEveryExponent) {
  std::vector<float> values;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (std::uint32_t m : {0u, 1u, 2u, 0x7FFFFFu, 0x7FFFFEu, 0x400000u, 0x2AAAAAu, 0x555555u, 0x123457u}) {
      values.push_back(std::bit_cast<float>(exponent << 23 | m));
    }
    for (std::uint32_t m = 0; m < 0x800000u; m += 0x1A3D1u) values.push_back(std::bit_cast<float>(exponent << 23 | m));
  }
  // The singles around every power of ten a single can hold.
  for (int power = -45; power <= 38; ++power) {
    const std::string text = "1e" + std::to_string(power);
    const float nearest = std::strtof(text.c_str(), nullptr);
    float below = nearest;
    float above = nearest;
    for (int step = 0; step < 4; ++step) {
      values.push_back(below = std::nextafter(below, 0.0f));
      values.push_back(above = std::nextafter(above, FLT_MAX));
    }
    values.push_back(nearest);
  }
  int lopsided = 0;
  for (const float value : values) {
    if (!std::isfinite(value) || value == 0) continue;
    const std::string text = NumberText(value);
    // The item a table's line gives: the text without its blanks.
    const std::string item = text.substr(text[0] == ' ', text.size() - 1 - (text[0] == ' '));
    const float read = NumberOfItem(item);
    ASSERT_EQ(NumberText(read), text) << "the single " << std::bit_cast<std::uint32_t>(value);
    const float nearest = std::strtof(item.c_str(), nullptr);
    if (read != nearest) {
      ++lopsided;
      EXPECT_NE(NumberText(nearest), text);
      EXPECT_TRUE(read == std::nextafter(nearest, FLT_MAX) || read == std::nextafter(nearest, 0.0f)) << text;
    }
    // Nine digits tell every single apart: read as the nearest, the single
    // itself.
    char nine[32];
    std::snprintf(nine, sizeof nine, "%.9g", static_cast<double>(value));
    ASSERT_EQ(NumberOfItem(nine), value) << nine;
    ASSERT_EQ(NumberOfItem(std::string("-") + nine), -value) << nine;
  }
  EXPECT_GT(lopsided, 0);
  EXPECT_EQ(NumberText(NumberOfItem("1.00000006E28")), " 1E+28 ");
  EXPECT_EQ(NumberText(NumberOfItem("1E+28")), " 1E+28 ");
}

}  // namespace vordix
