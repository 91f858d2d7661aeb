#include "platform/controls.h"

#include <algorithm>

#include "platform/key_buffer.h"
#include "platform/keys.h"

namespace vordix {
namespace {

constexpr std::string_view kPauseKey{"P"};

// What a button gives: its key, and whether the key repeats while held.
struct Gives {
  std::string_view key;
  bool repeats;
};
// By PadButton: A fires, Y pauses, Start is Enter, the d-pad steers.
constexpr Gives kPadGives[] = {{keys::kSpace, false}, {kPauseKey, false},  {keys::kEnter, false}, {keys::kUp, true},
                               {keys::kDown, true},   {keys::kLeft, true}, {keys::kRight, true}};
// By TouchButton: the directions and fire repeat.
constexpr Gives kTouchGives[] = {{keys::kUp, true},    {keys::kDown, true}, {keys::kLeft, true},  {keys::kRight, true},
                                 {keys::kSpace, true}, {kPauseKey, false},  {keys::kEnter, false}};

}  // namespace

Controls::Controls(int repeatDelayMs, int repeatPerSecond)
    : delay_(std::clamp(repeatDelayMs, 0, 10000)), interval_(1000 / std::clamp(repeatPerSecond, 1, 1000)) {}

void Controls::Set(std::string_view key, Source source, bool down, Time now, KeyBuffer& keys) {
  auto found = holds_.find(key);
  if (!down) {
    if (found == holds_.end()) return;
    std::erase(found->second.sources, source);
    if (found->second.sources.empty()) holds_.erase(found);
    return;
  }
  if (found == holds_.end()) {
    // The first to hold the key gives it now; its repeats follow the delay.
    found = holds_.emplace(std::string(key), Hold{}).first;
    keys.Push(std::string(key));
    found->second.next = now + delay_;
  }
  std::vector<Source>& sources = found->second.sources;
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

bool Controls::HeldBy(std::string_view key, Source source) const {
  const auto found = holds_.find(key);
  if (found == holds_.end()) return false;
  const std::vector<Source>& sources = found->second.sources;
  return std::find(sources.begin(), sources.end(), source) != sources.end();
}

template <typename Test>
void Controls::LetGo(Test test) {
  for (auto hold = holds_.begin(); hold != holds_.end();) {
    std::erase_if(hold->second.sources, test);
    hold = hold->second.sources.empty() ? holds_.erase(hold) : std::next(hold);
  }
}

void Controls::KeyboardKey(long code, std::string_view key, bool down, bool repeats, Time now, KeyBuffer& keys) {
  Press(key, repeats, Source{Kind::kKeyboard, code}, down, now, keys);
}

void Controls::KeyboardUp(long code) {
  LetGo([code](const Source& s) { return s.kind == Kind::kKeyboard && s.id == code; });
}

void Controls::Press(std::string_view key, bool repeats, Source source, bool down, Time now, KeyBuffer& keys) {
  if (repeats) {
    Set(key, source, down, now, keys);
  } else if (down) {
    keys.Push(std::string(key));
  }
}

void Controls::Pad(int pad, PadButton button, bool down, Time now, KeyBuffer& keys) {
  const Gives gives = kPadGives[static_cast<int>(button)];
  Press(gives.key, gives.repeats, Source{Kind::kDpad, pad}, down, now, keys);
}

void Controls::Stick(int pad, PadAxis axis, double position, Time now, KeyBuffer& keys) {
  const Source source{Kind::kStick, pad};
  const std::string_view low = axis == PadAxis::kX ? keys::kLeft : keys::kUp;
  const std::string_view high = axis == PadAxis::kX ? keys::kRight : keys::kDown;
  // Beyond the press line a side is pushed; it stays pushed until the stick
  // comes back within the release line.
  for (const auto& [key, push] : {std::pair{low, -position}, std::pair{high, position}}) {
    const bool was = HeldBy(key, source);
    const bool held = was ? push > kStickRelease : push > kStickPress;
    if (held != was) Set(key, source, held, now, keys);
  }
}

void Controls::PadGone(int pad) {
  LetGo([pad](const Source& s) { return (s.kind == Kind::kDpad || s.kind == Kind::kStick) && s.id == pad; });
}

void Controls::Touch(TouchButton button, bool down, Time now, KeyBuffer& keys) {
  const Gives gives = kTouchGives[static_cast<int>(button)];
  Press(gives.key, gives.repeats, Source{Kind::kTouch, 0}, down, now, keys);
}

void Controls::Repeat(Time now, KeyBuffer& keys) {
  for (auto& [key, hold] : holds_) {
    if (now < hold.next) continue;
    keys.Push(key);
    hold.next = now + interval_;
  }
}

void Controls::LetGoKeyboard() {
  LetGo([](const Source& s) { return s.kind == Kind::kKeyboard; });
}

void Controls::LetGoAll() { holds_.clear(); }

}  // namespace vordix
