#include "app/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vordix {

bool ReadSingle(std::string_view text, float& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  for (char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!allowed) return false;  // no "inf", "nan" or hexadecimal
  }
  float read = 0;
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, read, std::chars_format::general);
  if (problem != std::errc() || stop != end || !std::isfinite(read)) return false;
  value = read;
  return true;
}

std::string SingleText(float value) {
  char buffer[32];
  const auto [end, problem] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (problem != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace vordix
