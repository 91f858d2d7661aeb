#include "platform/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vordix {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [-]digits[.digits][(e|E)[+|-]digits], at least one digit before the E.
// The C library reads such text correctly rounded (glibc and musl alike),
// and the game never changes the locale, so "." is its decimal point.
bool IsDecimal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t mantissaDigits = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) ++mantissaDigits;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && IsDigit(text[at]); ++at) ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t firstDigit = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == firstDigit) return false;
  }
  return at == text.size();
}

// `mantissa` × 10^`exponent`.
struct Decimal {
  long long mantissa;
  int exponent;
};

bool ReadsBackAs(Decimal d, float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%llde%d", d.mantissa, d.exponent);
  return std::strtof(text, nullptr) == value;
}

long long PowerOfTen(int n) {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// `value` (finite, positive) correctly rounded to `digits` significant digits.
Decimal Rounded(float value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
  long long mantissa = 0;
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (IsDigit(*c)) mantissa = mantissa * 10 + (*c - '0');
  }
  return {mantissa, std::atoi(c + 1) - (digits - 1)};
}

// The shortest decimal that reads back as `value` (finite, positive): for
// each number of digits, the correctly rounded decimal and its two
// neighbours, which are the only ones that can read back when the rounded
// one falls just outside the single's interval (at a power of two the
// interval is lopsided). Nine digits tell every single apart.
Decimal Shortest(float value) {
  constexpr int kMostDigits = 9;
  for (int digits = 1; digits < kMostDigits; ++digits) {
    const Decimal nearest = Rounded(value, digits);
    if (ReadsBackAs(nearest, value)) return nearest;
    // The neighbours of the same length; below 10…0 that is 99…9, a power
    // of ten lower.
    const Decimal below = nearest.mantissa == PowerOfTen(digits - 1)
                              ? Decimal{PowerOfTen(digits) - 1, nearest.exponent - 1}
                              : Decimal{nearest.mantissa - 1, nearest.exponent};
    if (ReadsBackAs(below, value)) return below;
    const Decimal above{nearest.mantissa + 1, nearest.exponent};
    if (ReadsBackAs(above, value)) return above;
  }
  return Rounded(value, kMostDigits);
}

// Plain form when it is no longer than the E form ("100" beats "1e+02",
// "1e+09" beats "1000000000"). A whole number in plain form shows every
// digit of its exact value ("8784358408192", not "8784358400000").
std::string Written(float value, Decimal d) {
  std::string digits = std::to_string(d.mantissa);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++d.exponent;
  }
  const int count = static_cast<int>(digits.size());
  const int power = d.exponent + count - 1;  // of the first digit

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", power < 0 ? '-' : '+', std::abs(power));
  scientific += exponent;

  std::string plain;
  if (power >= count - 1) {
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    plain = whole;
  } else if (power >= 0) {
    plain = digits.substr(0, static_cast<std::size_t>(power) + 1) + "." +
            digits.substr(static_cast<std::size_t>(power) + 1);
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + digits;
  }
  return plain.size() <= scientific.size() ? plain : scientific;
}

}  // namespace

std::optional<float> NearestSingle(std::string_view text) {
  if (!IsDecimal(text)) return std::nullopt;
  return std::strtof(std::string(text).c_str(), nullptr);
}

std::optional<double> NearestDouble(std::string_view text) {
  if (!IsDecimal(text)) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

bool ReadSingle(std::string_view text, float& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  bool nonZero = false;
  for (std::size_t at = 0; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
    nonZero |= IsDigit(text[at]) && text[at] != '0';
  }
  const std::optional<float> read = NearestSingle(text);
  if (!read || std::isinf(*read) || (*read == 0 && nonZero)) return false;
  value = *read;
  return true;
}

std::string SingleText(float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  const float magnitude = std::fabs(value);
  return sign + Written(magnitude, Shortest(magnitude));
}

std::string DoubleText(double value) {
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value || std::isnan(value)) break;
  }
  return text;
}

}  // namespace vordix
