// The two conversions the game's rules make of a number.
#pragma once

#include <cmath>

namespace vordix {

// The whole part of a number: its floor.
inline float WholePart(float value) { return std::floor(value); }

// A number used as an array index: nearest whole number, halves to even.
inline int IndexOf(float value) { return static_cast<int>(std::nearbyint(value)); }

// A random whole number from 1 to n: the whole part of (fraction x n + 1),
// computed in singles as the game always did.
}  // namespace vordix
