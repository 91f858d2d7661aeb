// How numbers are written on the screen and in the high-score file: at most
// seven significant digits, rounded half up from the exact value of the
// single, in plain form when it is short enough and in E form otherwise.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace vordix {
namespace {

constexpr int kSignificant = 7;

}  // namespace

std::string NumberDigits(float magnitude) {
  magnitude = std::fabs(magnitude);
  if (std::isnan(magnitude)) return "NaN";
  if (std::isinf(magnitude)) return "Inf";
  if (magnitude == 0) return "0";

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
  if (std::abs(k) <= kSignificant && k + n <= kSignificant) {
    if (k >= 0) return digits + std::string(k, '0');
    const int before = n + k;  // digits before the point
    if (before > 0) return digits.substr(0, before) + "." + digits.substr(before);
    return "." + std::string(-before, '0') + digits;
  }
  std::string result = digits.substr(0, 1);
  if (n > 1) result += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return result + tail;
}

std::string NumberText(float value) {
  const bool negative = value < 0;
  return (negative ? "-" : " ") + NumberDigits(value) + " ";
}

}  // namespace vordix
