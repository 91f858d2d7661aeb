// Decimal numbers as the command line and key scripts give them, read as
// singles.
#pragma once

#include <string>
#include <string_view>

namespace vordix {

// A decimal number ("45296.55", "-3", "1e5", ".5") rounded to the nearest
// single. False for anything else, for infinities, NaN and numbers out of
// the single's range.
bool ReadSingle(std::string_view text, float& value);

// The shortest decimal text that reads back as exactly the same single:
// "101.5", "0.1", "100", "1e+09".
std::string SingleText(float value);

}  // namespace vordix
