/*
 * Turns microseconds since the Unix epoch into UTC text, and checks dates by their shape first and
 * the calendar second.
 */
#include "clock_text.h"

#include <chrono>
#include <ctime>

namespace vordix::world {
namespace {

std::string Format(std::int64_t microseconds, const char* format) {
  // Drops the fraction: 1999999 microseconds give second 1.
  const std::time_t seconds = static_cast<std::time_t>(microseconds / 1000000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

}  // namespace

std::string IsoTime(std::int64_t microseconds) { return Format(microseconds, "%Y-%m-%dT%H:%M:%SZ"); }
std::string UtcDay(std::int64_t microseconds) { return Format(microseconds, "%Y-%m-%d"); }

bool IsDay(std::string_view text) {
  // The length is checked first, so the fixed indexes below stay inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  using namespace std::chrono;
  const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  // Catches what digits alone cannot: 2026-02-29 has the right shape but is no day.
  return date.ok();
}

}  // namespace vordix::world
