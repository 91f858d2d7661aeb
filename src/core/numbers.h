// The conversion the game's rules make of a number to a whole number.
#pragma once

#include <cmath>

namespace vordix {

// The whole part of a number: its floor.
inline float WholePart(float value) { return std::floor(value); }

}  // namespace vordix
