// Times as the API writes them: "2026-12-17T21:03:11Z" and "2026-12-17".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vordix::world {

std::string IsoTime(std::int64_t microseconds);
std::string UtcDay(std::int64_t microseconds);
// True for a real date written YYYY-MM-DD.
bool IsDay(std::string_view text);

}  // namespace vordix::world
