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
  // Whole numbers of up to seven digits, the usual case, are their digits.
  if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    return std::to_string(static_cast<long>(magnitude));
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

}  // namespace vordix
