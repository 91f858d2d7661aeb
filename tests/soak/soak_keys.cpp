#include "soak/soak_keys.h"
#include "platform/keys.h"

#include <array>
#include <cmath>

namespace vordix::soak {
namespace {

const std::string kRight(keys::kRight);
const std::string kLeft(keys::kLeft);
const std::string kUp(keys::kUp);
const std::string kDown(keys::kDown);
const std::array<std::string, 8> kMoves{kRight, kLeft, kUp, kDown, "6", "4", "8", "2"};
const std::array<std::string, 4> kPauses{"P", "p", "D", "d"};
// Keys that do nothing in play: letters, the scan-code characters on their
// own, other digits, Tab, Backspace, function and editing keys.
const std::array<std::string, 12> kStray{
    "x", "H", "M", "K", "5", "0", "\t", "\b", std::string{'\0', ';'}, std::string{'\0', 'G'}, "~", "\xe7"};

}  // namespace

std::string SoakKeys::PollKey(Platform& platform, PollKind kind) {
  if (Remaining() == 0 && pendingWaits_ == 0) QueueGameKey();
  if (Remaining() == 0 && pendingWaits_ > 0) {
    --pendingWaits_;
    return WrappedBackend::PollKey(platform, kind);
  }
  return ScriptedKeys::PollKey(platform, kind);
}

std::string SoakKeys::WaitKey(Platform& platform) {
  if (Remaining() == 0) QueueName();
  return ScriptedKeys::WaitKey(platform);
}

void SoakKeys::QueueGameKey() {
  const int roll = dice_.Below(1000);
  if (roll < aimPerThousand_ && QueueAimedKey()) return;
  if (roll < 600) {
    pendingWaits_ = 1 + dice_.Below(8);
  } else if (roll < 720) {
    QueueKey(" ");
    ++counts_.shots;
  } else if (roll < 920) {
    QueueKey(kMoves[static_cast<std::size_t>(dice_.Below(8))], 1 + dice_.Below(3));
  } else if (roll < 960) {
    QueueKey("\r");
  } else if (roll < 961) {
    QueueKey(kPauses[static_cast<std::size_t>(dice_.Below(4))]);
    ++counts_.pauses;
  } else {
    QueueKey(kStray[static_cast<std::size_t>(dice_.Below(static_cast<int>(kStray.size())))]);
  }
}

// Plays to win: catches a falling bonus item, steps aside from an enemy
// shot about to land, and otherwise steers under the nearest enemy and fires.
bool SoakKeys::QueueAimedKey() {
  if (game_ == nullptr) return false;
  const Game& g = *game_;
  const float x = g.ShipX[kPlayer];
  const float y = g.ShipY[kPlayer];
  const auto steer = [&](float dx) { QueueKey(dx > 0 ? kRight : kLeft); };
  for (int s = 6; s <= 15; ++s) {
    if (g.ShotOn[s] == 1 && std::fabs(g.ShotX[s] - x) < 6 && g.ShotY[s] < y && g.ShotY[s] > y - 30) {
      steer(x < 140 ? 1.0f : -1.0f);
      return true;
    }
  }
  if (g.BonusKind != 0) {
    const float dx = g.BonusX - x;
    if (std::fabs(dx) >= 12) {
      steer(dx);
    } else {
      QueueKey(g.BonusY + 10 < y ? kUp : kDown);
    }
    return true;
  }
  int target = 0;
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
    if (g.ShipX[k] == 0) continue;
    if (target == 0 || std::fabs(g.ShipX[k] - x) < std::fabs(g.ShipX[target] - x)) target = k;
  }
  if (target == 0) return false;
  const float dx = g.ShipX[target] - x;
  if (std::fabs(dx) < 4) {
    QueueKey(" ");
    ++counts_.shots;
  } else {
    steer(dx);
  }
  return true;
}

// A typed name: mostly short, sometimes long, now and then past the line's
// limit; with blanks, commas, quotes, Backspace, Tab, bytes above 127 and
// cursor keys among the letters.
void SoakKeys::QueueName() {
  const int lengthRoll = dice_.Below(100);
  const int length = lengthRoll < 90   ? dice_.Below(13)
                     : lengthRoll < 98 ? 13 + dice_.Below(28)
                                       : 200 + dice_.Below(101);
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-_!?";
  for (int i = 0; i < length; ++i) {
    const int roll = dice_.Below(100);
    if (roll < 70) {
      QueueKey(std::string(1, kLetters[dice_.Below(static_cast<int>(sizeof kLetters) - 1)]));
    } else if (roll < 78) {
      QueueKey(" ");
    } else if (roll < 83) {
      QueueKey(",");
    } else if (roll < 87) {
      QueueKey("\"");
    } else if (roll < 92) {
      QueueKey("\b");
    } else if (roll < 95) {
      QueueKey(std::string(1, static_cast<char>(0x80 + dice_.Below(128))));
    } else if (roll < 98) {
      QueueKey(kMoves[static_cast<std::size_t>(dice_.Below(4))]);
    } else {
      QueueKey("\t");
    }
  }
  QueueKey("\r");
  ++counts_.namesTyped;
}

}  // namespace vordix::soak
