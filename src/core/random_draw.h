// The random whole numbers of the stars, the waves and the bonus items.
#pragma once

#include "core/game.h"
#include "core/numbers.h"

namespace vordix {

// The whole part of (fraction x scale + offset), worked out in singles one
// operation at a time: a whole number from offset to offset + scale - 1.
inline float RandomDraw(Game& game, float scale, float offset) {
  const float fraction = game.platform.RandomFraction();
  const float scaled = fraction * scale;
  return WholePart(scaled + offset);
}

// A random whole number from 1 to n.
inline float RandomWhole(Game& game, float n) { return RandomDraw(game, n, 1.0f); }

}  // namespace vordix
