// The PC's type-ahead buffer: it holds 15 keys; keys typed while it is full
// are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vordix {

class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False (and the key dropped) when the buffer is full.
  bool Push(std::string key) {
    if (count_ == kCapacity) return false;
    keys_[(first_ + count_) % kCapacity] = std::move(key);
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
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  void Clear() { first_ = count_ = 0; }

 private:
  std::array<std::string, kCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace vordix
