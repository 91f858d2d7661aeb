/*
 * Turns presses and releases from keyboard, pads, sticks and touch into keys pushed to a
 * KeyBuffer. A repeating key goes through Press to Set, which records its source under the game's
 * key in holds_ and has Give deliver the first press; Repeat, called again and again with the
 * current time, delivers the rest. A key that does not repeat skips holds_ altogether. Several
 * sources can share one hold, which lasts until the last of them lets go, and Hush silences
 * sources without forgetting them.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/key_buffer.h"
#include "platform/keys.h"

namespace vordix {
namespace {

constexpr std::string_view kPauseKey{"P"};

// What a button gives: its key, and whether the key repeats while held.
struct Gives {
  // Empty when the button gives nothing; with repeats false, Press then drops it.
  std::string_view key;
  bool repeats;
};
// By PadButton: A fires, Y pauses, Start is Enter, the d-pad steers; B
// gives the game nothing.
constexpr Gives kPadGives[] = {{keys::kSpace, false}, {kPauseKey, false},         {keys::kEnter, false},
                               {keys::kUp, true},     {keys::kDown, true},        {keys::kLeft, true},
                               {keys::kRight, true},  {std::string_view{}, false}};
// By TouchButton: the directions and fire repeat.
constexpr Gives kTouchGives[] = {{keys::kUp, true},    {keys::kDown, true}, {keys::kLeft, true},  {keys::kRight, true},
                                 {keys::kSpace, true}, {kPauseKey, false},  {keys::kEnter, false}};

}  // namespace

// A rate of at least 1 keeps the division off zero, and at most 1000 keeps the interval at 1 ms or
// more; 30 a second gives 33 ms.
Controls::Controls(int repeatDelayMs, int repeatPerSecond)
    : delay_(std::clamp(repeatDelayMs, 0, 10000)), interval_(1000 / std::clamp(repeatPerSecond, 1, 1000)) {}

void Controls::Give(const std::string& key, KeyOrigin origin, KeyBuffer& keys) {
  if (picking_) {
    // A direction pressed or repeated steps the picker.
    const PickerButton step = key == keys::kUp      ? PickerButton::kUp
                              : key == keys::kDown  ? PickerButton::kDown
                              : key == keys::kLeft  ? PickerButton::kLeft
                              : key == keys::kRight ? PickerButton::kRight
                                                    : PickerButton::kOther;
    if (step != PickerButton::kOther) {
      picker_.Press(step);
      return;
    }
  }
  keys.Push(key, origin);
}

void Controls::Set(std::string_view key, Source source, bool down, Time now, KeyBuffer& keys) {
  auto found = holds_.find(key);
  if (!down) {
    if (found == holds_.end()) return;
    std::erase(found->second.sources, source);
    std::erase(found->second.hushed, source);
    if (found->second.sources.empty() && found->second.hushed.empty()) holds_.erase(found);
    return;
  }
  if (found == holds_.end()) found = holds_.emplace(std::string(key), Hold{}).first;
  Hold& hold = found->second;
  const auto has = [&source](const std::vector<Source>& v) { return std::find(v.begin(), v.end(), source) != v.end(); };
  // A second down from the same source changes nothing, which drops the machine's own key repeats,
  // and a hushed source stays silent until its release takes it off the list.
  if (has(hold.sources) || has(hold.hushed)) return;
  // Hushed sources do not count here, so another source can press the key afresh; one that joins
  // an active hold gives no extra key and leaves the repeat time alone.
  if (hold.sources.empty()) {
    // The first to hold the key gives it now; its repeats follow the delay.
    Give(found->first, KeyOrigin::kPress, keys);
    hold.next = now + delay_;
  }
  hold.sources.push_back(source);
}

// Hushed sources count as holding. Otherwise Stick would see no change when a hushed stick came
// back, and the hold would never be let go.
bool Controls::HeldBy(std::string_view key, Source source) const {
  const auto found = holds_.find(key);
  if (found == holds_.end()) return false;
  for (const std::vector<Source>* sources : {&found->second.sources, &found->second.hushed}) {
    if (std::find(sources->begin(), sources->end(), source) != sources->end()) return true;
  }
  return false;
}

template <typename Test>
void Controls::LetGo(Test test) {
  for (auto hold = holds_.begin(); hold != holds_.end();) {
    std::erase_if(hold->second.sources, test);
    std::erase_if(hold->second.hushed, test);
    hold = hold->second.sources.empty() && hold->second.hushed.empty() ? holds_.erase(hold) : std::next(hold);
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
  } else if (down && !key.empty()) {
    keys.Push(std::string(key));
  }
}

void Controls::Pad(int pad, PadButton button, bool down, Time now, KeyBuffer& keys) {
  // Releases pass on to Press even while picking, so a d-pad hold begun earlier still ends. D-pad
  // presses pass on too and reach the picker through Give.
  if (picking_ && down) {
    // A types the chosen letter, B deletes, Start ends the line.
    const PickerButton pick = button == PadButton::kSouth   ? PickerButton::kA
                              : button == PadButton::kEast  ? PickerButton::kB
                              : button == PadButton::kStart ? PickerButton::kStart
                                                            : PickerButton::kOther;
    if (pick != PickerButton::kOther) {
      keys.Push(picker_.Press(pick));
      return;
    }
  }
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
    // The lines are about 0.49 and 0.37, so at 0.4 a side already pushed stays pushed and one at
    // rest stays at rest.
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
    if (hold.sources.empty() || now < hold.next) continue;
    Give(key, KeyOrigin::kRepeat, keys);
    // Counted from now, not from when it was due, so a late call makes up no missed repeats: due
    // at 300 ms but called at 500 with a 33 ms interval, the key is given once and is next due at
    // 533.
    hold.next = now + interval_;
  }
}

void Controls::LetGoAll() { holds_.clear(); }

void Controls::Hush() {
  for (auto& [key, hold] : holds_) {
    // Appended, since sources from an earlier Hush may still be down; Set admits a source to only
    // one list, so none appears twice.
    hold.hushed.insert(hold.hushed.end(), hold.sources.begin(), hold.sources.end());
    hold.sources.clear();
  }
}

bool Controls::Hushed(long code) const {
  const Source source{Kind::kKeyboard, code};
  for (const auto& [key, hold] : holds_) {
    if (std::find(hold.hushed.begin(), hold.hushed.end(), source) != hold.hushed.end()) return true;
  }
  return false;
}

}  // namespace vordix
