// How numbers are written on the screen and in the high-score file: at most
// seven significant digits, rounded half up from the exact value of the
// single, in plain form when it is short enough and in E form otherwise.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/decimal.h"
#include "platform/platform.h"

namespace vordix {
namespace {

constexpr int kSignificant = 7;

// The digits of a whole number from 0 to 9,999,999 written so that they end
// just before `end`; returns where they start.
char* WholeDigits(long whole, char* end) {
  do {
    *--end = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  return end;
}

// The whole value of a magnitude below ten million that has no fraction.
bool ShortWhole(float magnitude, long& whole) {
  if (!(magnitude < 1e7f)) return false;  // NaN too
  whole = static_cast<long>(magnitude);
  return static_cast<float>(whole) == magnitude;
}

// A decimal text as its significant digits and the power of ten of the
// first of them: "1.5E+07", "15000000" and "15e6" are all {"15", 7}. Empty
// digits for zero. Exponents beyond any single's are held at a bound.
struct DecimalForm {
  std::string digits;
  long power = 0;
  bool operator==(const DecimalForm&) const = default;
};

DecimalForm FormOf(std::string_view text) {
  DecimalForm form;
  std::size_t at = 0;
  long pointAt = -1;
  long count = 0;
  for (; at < text.size() && (text[at] == '.' || (text[at] >= '0' && text[at] <= '9')); ++at) {
    if (text[at] == '.') {
      pointAt = count;
    } else if (!form.digits.empty() || text[at] != '0') {
      form.digits += text[at];
      ++count;
    } else if (pointAt >= 0) {
      --form.power;  // a zero after the point and before the first digit
    }
  }
  if (pointAt < 0) pointAt = count;
  long exponent = 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      exponent = std::min(exponent * 10 + (text[at] - '0'), 100000L);
    }
    if (negative) exponent = -exponent;
  }
  while (!form.digits.empty() && form.digits.back() == '0') form.digits.pop_back();
  if (form.digits.empty()) return {};
  form.power += pointAt - 1 + exponent;
  return form;
}

// Whether PrintNumber shows the single as exactly that decimal.
bool Shows(float single, const DecimalForm& decimal) { return FormOf(NumberDigits(single)) == decimal; }

}  // namespace

std::string NumberDigits(float magnitude) {
  magnitude = std::fabs(magnitude);
  if (std::isnan(magnitude)) return "NaN";
  if (std::isinf(magnitude)) return "Inf";
  if (magnitude == 0) return "0";
  // Whole numbers of up to seven digits, the usual case, are their digits.
  if (long whole = 0; ShortWhole(magnitude, whole)) {
    char digits[8];
    return std::string(WholeDigits(whole, std::end(digits)), std::end(digits));
  }

  // The exact decimal expansion of the single: no single needs more than
  // about 112 significant digits, so 121 show every one of them.
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
  const std::string text = buffer;
  const std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);  // power of ten of the first digit
  std::string all = text.substr(0, 1) + text.substr(2, e - 2);

  // Half up at the eighth digit.
  std::string digits = all.substr(0, kSignificant);
  if (all[kSignificant] >= '5') {
    int i = kSignificant - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int n = static_cast<int>(digits.size());
  const int k = exponent - (n - 1);  // power of ten of the last digit
  std::string result;
  if (std::abs(k) <= kSignificant && k + n <= kSignificant) {
    const int before = n + k;  // digits before the point
    if (k >= 0) {
      result.append(digits).append(static_cast<std::size_t>(k), '0');
    } else if (before > 0) {
      result.append(digits, 0, before).append(1, '.').append(digits, before);
    } else {
      result.append(1, '.').append(static_cast<std::size_t>(-before), '0').append(digits);
    }
    return result;
  }
  result.append(digits, 0, 1);
  if (n > 1) result.append(1, '.').append(digits, 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return result.append(tail);
}

std::string NumberText(float value) {
  std::string text(1, value < 0 ? '-' : ' ');
  return text.append(NumberDigits(value)).append(1, ' ');
}

std::string_view NumberText(float value, NumberChars& room) {
  char* const end = room.data() + room.size();
  if (long whole = 0; ShortWhole(std::fabs(value), whole)) {
    end[-1] = ' ';
    char* start = WholeDigits(whole, end - 1);
    *--start = value < 0 ? '-' : ' ';
    return {start, static_cast<std::size_t>(end - start)};
  }
  const std::string text = NumberText(value);
  const std::size_t length = std::min(text.size(), room.size());
  std::memcpy(room.data(), text.data(), length);
  return {room.data(), length};
}

}  // namespace vordix

namespace vordix {

// At a power of ten the singles that PrintNumber shows as one number text
// lie lopsided around it (seven digits below it are finer than seven above),
// so the single nearest to a number text may show as another text: "1E+28"
// is nearest to 9.999999E+27, and the next single up shows as "1E+28". A
// number text is read as the single that shows it, so that a table written
// and read again keeps its numbers; any other decimal as the nearest single.
float NumberOfItem(std::string_view item) {
  std::size_t at = 0;
  bool negative = false;
  if (at < item.size() && (item[at] == '+' || item[at] == '-')) negative = item[at++] == '-';
  std::string number;
  std::size_t mantissaDigits = 0;
  for (; at < item.size() && item[at] >= '0' && item[at] <= '9'; ++at, ++mantissaDigits) number += item[at];
  if (at < item.size() && item[at] == '.') {
    number += item[at++];
    for (; at < item.size() && item[at] >= '0' && item[at] <= '9'; ++at, ++mantissaDigits) number += item[at];
  }
  if (mantissaDigits == 0) return 0;
  if (at < item.size() && (item[at] == 'E' || item[at] == 'e' || item[at] == 'D' || item[at] == 'd')) {
    std::size_t look = at + 1;
    std::string exponent = "e";
    if (look < item.size() && (item[look] == '+' || item[look] == '-')) exponent += item[look++];
    const std::size_t firstDigit = look;
    while (look < item.size() && item[look] >= '0' && item[look] <= '9') exponent += item[look++];
    if (look > firstDigit) number += exponent;
  }
  float value = NearestSingle(number).value_or(0.0f);
  if (std::isinf(value)) {
    value = FLT_MAX;
  } else if (value != 0) {
    const DecimalForm form = FormOf(number);
    if (!Shows(value, form)) {
      for (const float neighbour : {std::nextafter(value, FLT_MAX), std::nextafter(value, 0.0f)}) {
        if (std::isfinite(neighbour) && neighbour != 0 && Shows(neighbour, form)) value = neighbour;
      }
    }
  }
  return negative ? -value : value;
}

}  // namespace vordix
