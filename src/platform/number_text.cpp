// How numbers are written on the screen and in the high-score file: at most
// seven significant digits, rounded half up from the exact value of the
// single, in plain form when it is short enough and in E form otherwise.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
