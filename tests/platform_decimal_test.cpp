// The game's decimal text of singles against the C++ library's own
// (std::to_chars and std::from_chars of this native build): the game uses
// its own so that every build, the WebAssembly one included, reads and
// writes the same numbers.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/decimal.h"

namespace vordix {
namespace {

// Called without a format, std::to_chars gives the shortest text that reads back as the same
// single. It writes no closing zero, so the string is built from the two ends.
std::string LibraryText(float value) {
  char buffer[64];
  const auto [end, problem] = std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(problem, std::errc());
  return std::string(buffer, end);
}

// How the command line and key scripts read a seed with the library.
bool LibraryReadSingle(std::string_view text, float& value) {
  // std::from_chars takes a minus but no plus, so one plus is taken off first. The next line then
  // refuses a lone "+" and "++5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  // std::from_chars would read "inf" and "nan"; letting through only digits, point, signs and the
  // exponent's letter keeps them out.
  for (char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!allowed) return false;
  }
  float read = 0;
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, read, std::chars_format::general);
  // A text read only in part is refused: of "1.2.3" the library takes "1.2" and stops early. The
  // caller's value is written only on success, which the tests below rely on when they compare it
  // after a refusal.
  if (problem != std::errc() || stop != end || !std::isfinite(read)) return false;
  value = read;
  return true;
}

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Singles the text must get right: whole numbers, fractions, the ends of the
// range, subnormals, powers of two (where the interval of a single is
// lopsided) and their neighbours.
std::vector<float> InterestingSingles() {
  std::vector<float> values = {0.0f,
                               1.0f,
                               100.0f,
                               1e9f,
                               0.1f,
                               101.5f,
                               45296.55f,
                               123456789.0f,
                               1e7f,
                               1e16f,
                               1e-5f,
                               2.5e-5f,
                               0.3f,
                               1.0f / 3.0f,
                               16777216.0f,
                               9999999.0f,
                               1234567.9f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               8.589973e9f};
  // From 2^-149, the smallest subnormal, to 2^127, the largest power of two in a single. The
  // multiples overflow near the top (3 x 2^127 is infinity), so the list holds infinities too and
  // its users must expect them.
  for (int power = -149; power <= 127; ++power) {
    const float p = std::ldexp(1.0f, power);
    values.insert(values.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f), p * 3, p * 5, p * 10});
  }
  // Next to a power of ten the number of digits changes: just below 1000 the text needs many, at
  // 1000 very few.
  for (float v = 1; v < 1e10f; v *= 10)
    values.insert(values.end(), {std::nextafter(v, 0.0f), std::nextafter(v, 1e38f)});
  // The count is taken before the loop, because the loop appends to the same vector and would
  // otherwise chase its own end.
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  return values;
}

TEST(SingleText, Table) {
  struct Case {
    float value;
    const char* text;
  };
  // The shorter of plain and exponent form wins, and a tie goes to plain: "1e+09" beats ten
  // digits, while "0.001" is as long as "1e-03" and stays plain. 123456789 is no single; the
  // nearest one is 123456792.
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {100.0f, "100"},
      {101.5f, "101.5"},
      {0.1f, "0.1"},
      {1e9f, "1e+09"},
      {-3.0f, "-3"},
      {2.5e-5f, "2.5e-05"},
      {123456789.0f, "123456792"},
      {1e-7f, "1e-07"},
      {0.001f, "0.001"},
      {45296.55f, "45296.55"},
      {3.4028235e38f, "3.4028235e+38"},
      {1.4e-45f, "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.text;
}

TEST(SingleText, IsTheLibrarysTextAndReadsBack) {
  // An ASSERT inside the lambda leaves only the lambda, so the loops below go on to the next
  // value.
  auto check = [](float value) {
    const std::string text = SingleText(value);
    ASSERT_EQ(text, LibraryText(value)) << "bits " << std::bit_cast<std::uint32_t>(value);
    // Infinities and NaNs are compared as text only, since ReadSingle refuses "inf" and "nan".
    if (!std::isfinite(value)) return;
    float back = 0;
    ASSERT_TRUE(ReadSingle(text, back)) << text;
    // Comparing bits tells -0 from 0, which == would not.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;
  };
  for (float value : InterestingSingles()) check(value);
  // A sweep of bit patterns: every 32749th single, over all signs and
  // exponents, NaNs and infinities included.
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 32749) check(FromBits(static_cast<std::uint32_t>(bits)));
}

// The window's pace is a double: its text is short and reads back exactly.
TEST(DoubleText, IsShortAndReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{500, "500"}, {0.1, "0.1"}, {1234.5, "1234.5"}, {1e300, "1e+300"}, {-2.5e-5, "-2.5e-05"}};
  for (const auto& c : cases) EXPECT_EQ(DoubleText(c.value), c.text);
  // Steps through the positive normal doubles, about 28,800 of them, from the smallest one up to
  // just below infinity.
  for (std::uint64_t bits = 0x0010000000000000u; bits < 0x7ff0000000000000u; bits += 0x000123456789abcdu) {
    const double value = std::bit_cast<double>(bits);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(std::strtod(DoubleText(value).c_str(), nullptr)), bits) << DoubleText(value);
  }
}

TEST(ReadSingle, Table) {
  struct Case {
    const char* text;
    bool read;
    float value;
  };
  // The largest single is about 3.40282347e38, and from about 3.40282357e38 on a number rounds
  // past it. At the small end 7e-46 is just under half the smallest subnormal, so it would round
  // to zero and is refused, while a written zero such as "0e-999" is read.
  const Case cases[] = {
      {"45296.55", true, 45296.55f},
      {"-3", true, -3.0f},
      {"+1e5", true, 1e5f},
      {".5", true, 0.5f},
      {"5.", true, 5.0f},
      {"1E-3", true, 1e-3f},
      {"0", true, 0.0f},
      {"-0", true, -0.0f},
      {"0e-999", true, 0.0f},
      {"1e-40", true, 1e-40f},
      {"3.4028235e38", true, 3.4028235e38f},
      // Too large, too small, not a number.
      {"3.40282357e38", false, 0},
      {"1e39", false, 0},
      {"7e-46", false, 0},
      {"1e-50", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"++5", false, 0},
      {"-+5", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"e5", false, 0},
      {"1.2.3", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1,5", false, 0},
      {"١", false, 0},
  };
  for (const Case& c : cases) {
    // 42 stands for "not touched": a refused text must leave the caller's value as it was.
    float value = 42;
    EXPECT_EQ(ReadSingle(c.text, value), c.read) << c.text;
    EXPECT_EQ(value, c.read ? c.value : 42.0f) << c.text;
    float library = 42;
    EXPECT_EQ(LibraryReadSingle(c.text, library), c.read) << c.text;
  }
}

// Decimal texts of every shape: 1 to 30 digits, a point anywhere or none, an
// exponent or none, over the whole range of singles and past both ends.
std::vector<std::string> DecimalTexts() {
  std::vector<std::string> texts;
  // A fixed start gives the same texts on each run. It must not be zero, because shifts and
  // exclusive-ors of zero stay zero.
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state](std::uint64_t below) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % below;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text = next(4) == 0 ? "-" : "";
    const std::uint64_t digits = 1 + next(next(3) == 0 ? 30 : 10);
    // The point goes before digit number point, counted from 0. With 3 digits it is 0 to 4: 0
    // gives a text like ".123", while 3 and 4 are never reached and give no point.
    const std::uint64_t point = next(digits + 2);
    for (std::uint64_t d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + next(10));
    }
    // Two texts in three get an exponent, from -60 to 39.
    if (next(3) != 0) text += "e" + std::to_string(static_cast<int>(next(100)) - 60);
    texts.push_back(text);
  }
  // Halfway between two neighbouring singles, and just off it.
  for (float v : InterestingSingles()) {
    if (!std::isfinite(v) || v <= 0) continue;
    char text[80];
    // A double holds the middle of two neighbouring singles exactly. Between 16777216 and 16777218
    // it is 16777217, a tie that goes to the even 16777216. Eight digits often move the text
    // slightly to one side.
    const double half = (static_cast<double>(v) + static_cast<double>(std::nextafter(v, 1e38f))) / 2;
    std::snprintf(text, sizeof text, "%.60g", half);
    texts.push_back(text);
    std::snprintf(text, sizeof text, "%.8g", half);
    texts.push_back(text);
  }
  return texts;
}

TEST(ReadSingle, ReadsAsTheLibraryDoes) {
  for (const std::string& text : DecimalTexts()) {
    // Both start at 42, so the comparison of bits also holds for a refused text, where neither may
    // be written.
    float mine = 42, library = 42;
    const bool read = ReadSingle(text, mine);
    ASSERT_EQ(read, LibraryReadSingle(text, library)) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(mine), std::bit_cast<std::uint32_t>(library)) << text;

    double wide = 0;
    const auto [stop, problem] = std::from_chars(text.data(), text.data() + text.size(), wide);
    const std::optional<double> nearest = NearestDouble(text);
    ASSERT_TRUE(nearest.has_value()) << text;
    if (problem == std::errc()) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*nearest), std::bit_cast<std::uint64_t>(wide)) << text;
    }
  }
}

// Unlike ReadSingle, NearestSingle answers a number out of range with infinity or a signed zero,
// and it takes no leading plus.
TEST(NearestSingle, GivesInfinityOrZeroOutOfRangeAndNothingForOtherText) {
  EXPECT_EQ(NearestSingle("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NearestSingle("-1e39"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(NearestSingle("1e-50"), 0.0f);
  // -0 equals 0, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(*NearestSingle("-1e-50")));
  EXPECT_EQ(NearestSingle("2.5"), 2.5f);
  for (const char* text : {"", "+1", "1e", "x", "1 ", "inf", "nan", "0x1p3"}) EXPECT_FALSE(NearestSingle(text)) << text;
}

}  // namespace
}  // namespace vordix
