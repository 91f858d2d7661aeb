// Keys for the soak: an endless, seeded stream of what a restless player
// types. Esc is never pressed, so the program never ends on its own.
#pragma once

#include <cstdint>
#include <string>

#include "app/scripted_keys.h"
#include "core/game.h"
#include "platform/headless_backend.h"

namespace vordix::soak {

// A small generator of our own, so that a seed gives the same keys on every
// compiler and library.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed * 2 + 1) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // 0 to n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  // True with a chance of per thousand / 1000.
  bool PerThousand(int perThousand) { return Below(1000) < perThousand; }

 private:
  std::uint64_t state_;
};

// What the generated keys have done, for the soak's report.
struct KeyCounts {
  long pauses = 0;      // pause keys queued
  long shots = 0;       // space bars queued
  long namesTyped = 0;  // lines typed at the name prompt
};

// Keys for a headless backend that never run out: whenever its script is
// used up it queues more. Game keys (moves, fire, pause, Enter for the title,
// the pause and the table, stray keys) come one entry at a time; the name
// prompt gets a whole typed line ending with Enter. When it is attached to
// the game it sometimes steers the ship under an enemy and fires, so that
// games reach the later levels.
class SoakKeys : public ScriptedKeys {
 public:
  // aimPerThousand: how many of a thousand game keys are played to win.
  SoakKeys(std::uint64_t seed, int aimPerThousand)
      : ScriptedKeys(std::make_unique<HeadlessBackend>()), dice_(seed), aimPerThousand_(aimPerThousand) {}

  void Attach(const Game* game) { game_ = game; }
  const KeyCounts& counts() const { return counts_; }

  std::string PollKey(Platform& platform, PollKind kind) override;
  std::string WaitKey(Platform& platform) override;

 private:
  void QueueGameKey();
  void QueueName();
  bool QueueAimedKey();

  Dice dice_;
  int aimPerThousand_;
  long pendingWaits_ = 0;  // polls that read no key, still to come
  const Game* game_ = nullptr;
  KeyCounts counts_;
};

}  // namespace vordix::soak
