// The PC's type-ahead buffer: it holds 15 keys; keys typed while it is full
// are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vordix {

// Where a key in the buffer came from: a press, or the port's own repeat of
// a key held down (which a game's end takes back, see DropRepeats).
enum class KeyOrigin { kPress, kRepeat };

class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False (and the key dropped) when the buffer is full.
  bool Push(std::string key, KeyOrigin origin = KeyOrigin::kPress) {
    if (count_ == kCapacity) return false;
    const std::size_t at = (first_ + count_) % kCapacity;
    keys_[at] = std::move(key);
    origins_[at] = origin;
    ++count_;
    return true;
  }
  // The oldest key, or "" when the buffer is empty.
  std::string Pop() {
    if (count_ == 0) return {};
    std::string key = std::move(keys_[first_]);
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return key;
  }
  // Takes out the keys a repeat put in; the presses keep their order.
  void DropRepeats() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t from = (first_ + i) % kCapacity;
      if (origins_[from] == KeyOrigin::kRepeat) continue;
      const std::size_t to = (first_ + kept++) % kCapacity;
      if (to != from) {
        keys_[to] = std::move(keys_[from]);
        origins_[to] = origins_[from];
      }
    }
    count_ = kept;
  }
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  void Clear() { first_ = count_ = 0; }

 private:
  std::array<std::string, kCapacity> keys_{};
  std::array<KeyOrigin, kCapacity> origins_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace vordix
