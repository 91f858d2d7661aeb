// Helpers for the tests of the level routine and the bonus items: random
// states that give the draws a test needs, the text a banner showed, and
// pictures for the image blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/platform.h"

namespace vordix::testing {

// The draws that follow a given state of the game's own generator, each a
// whole number worked out as the game does: the whole part of
// (fraction x scale + offset) in singles.
class Draws {
 public:
  Draws(Platform& scratch, std::uint32_t state) : scratch_(scratch) { scratch_.randomState = state; }
  float Next(float scale, float offset = 1) {
    const float scaled = scratch_.RandomFraction() * scale;
    return std::floor(scaled + offset);
  }

 private:
  Platform& scratch_;
};

// The first of the 2^24 generator states from which the draws satisfy
// `wanted`; fails the test when there is none.
std::uint32_t StateWhere(const std::function<bool(Draws&)>& wanted);

// The generator state whose next draw leaves the generator at `state`.
std::uint32_t StateBefore(std::uint32_t state);

// The generator state `steps` draws after `state`.
std::uint32_t StateAfter(std::uint32_t state, int steps);

// A backend that notes, at every busy wait, the text standing on a row of
// the screen in a colour: what a banner shows while it waits.
class BannerBackend : public HeadlessBackend {
 public:
  void BusyWait(Platform& platform, long steps) override;
  std::vector<std::string> banners;
};

// The characters written on a text row in a colour (blank where a cell holds
// anything else), without the blanks around them.
std::string TextOnRow(const Platform& platform, int row, int colour);

// A w x h image block of one colour.
ImageBlock SolidBlock(int width, int height, std::uint8_t colour);

}  // namespace vordix::testing
