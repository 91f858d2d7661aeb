// A headless backend that keeps a copy of the screen at the start of every
// busy wait: what the player sees while a banner or the legend stands.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/platform.h"

namespace vordix::testing {

class SnapshotBackend : public HeadlessBackend {
 public:
  void BusyWait(Platform& platform, long steps) override {
    shots.push_back(platform.screen);
    HeadlessBackend::BusyWait(platform, steps);
  }
  std::vector<std::array<std::uint8_t, kScreenWidth * kScreenHeight>> shots;
};

}  // namespace vordix::testing
