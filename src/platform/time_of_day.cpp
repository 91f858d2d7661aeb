/*
 * Splits one reading of the system clock into local time fields and a fraction, then rounds them
 * down to a whole clock tick in a function that reads no clock itself.
 */
#include "platform/time_of_day.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vordix {
namespace {

// The PC's clock ticks 18.2 times a second.
constexpr double kTicksPerSecond = 18.2;

}  // namespace

float SecondsSinceMidnightAt(int hour, int minute, int second, double fraction) {
  const double seconds = hour * 3600.0 + minute * 60.0 + second + std::clamp(fraction, 0.0, 0.999);
  // Only whole ticks count: 1.0 s is 18.2 ticks, floored to 18, and 18 / 18.2 comes back as 0.99.
  const double ticks = std::floor(seconds * kTicksPerSecond);
  return static_cast<float>(std::round(ticks / kTicksPerSecond * 100.0) / 100.0);
}

float LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return SecondsSinceMidnightAt(local.tm_hour, local.tm_min, local.tm_sec, fraction);
}

}  // namespace vordix
