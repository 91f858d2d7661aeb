// The player's controls turned into the keys the game reads: keyboard keys
// that stand for a game key, game pads (buttons, d-pad and left stick) and
// the page's touch buttons. A held direction or fire repeats from its own
// press, after a delay and at a rate of the player's settings, whatever the
// machine's own key repeat does. The window and the page turn their events
// into calls here; which pad button or touch button gives which key, and
// how far a stick must go, is decided here and nowhere else.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_settings.h"

namespace vordix {

class KeyBuffer;

// The pad buttons the game uses, by place on a pad of the usual layout.
enum class PadButton {
  kSouth,  // A on most pads: fire
  kNorth,  // Y: pause
  kStart,  // Enter: starts a game, ends a pause
  kUp,     // the d-pad: the arrows, repeated while held
  kDown,
  kLeft,
  kRight,
};
// The left stick's axes: -1 is left (up), 1 right (down).
enum class PadAxis { kX, kY };
// The page's touch buttons.
enum class TouchButton { kUp, kDown, kLeft, kRight, kFire, kPause, kEnter };

// A stick side counts as pushed beyond the first part of its full travel and
// as let go below the second, so that a stick resting near the line does not
// flutter.
constexpr double kStickPress = 16000.0 / 32767.0;
constexpr double kStickRelease = 12000.0 / 32767.0;

class Controls {
 public:
  using Time = std::chrono::steady_clock::time_point;

  // Held keys repeat after `repeatDelayMs`, `repeatPerSecond` times a second.
  Controls(int repeatDelayMs = kDefaultKeyRepeatDelay, int repeatPerSecond = kDefaultKeyRepeatRate);

  // A keyboard key (`code`: the backend's own number for it) that stands for
  // the game's key `key` goes down or up. Down gives `key` at once; a key
  // that `repeats` gives it again while held.
  void KeyboardKey(long code, std::string_view key, bool down, bool repeats, Time now, KeyBuffer& keys);
  // The keyboard key `code` went up: whatever it held is let go.
  void KeyboardUp(long code);
  void Pad(int pad, PadButton button, bool down, Time now, KeyBuffer& keys);
  // Where the stick is along `axis`, -1 to 1.
  void Stick(int pad, PadAxis axis, double position, Time now, KeyBuffer& keys);
  // The pad was unplugged: what it held is let go.
  void PadGone(int pad);
  void Touch(TouchButton button, bool down, Time now, KeyBuffer& keys);

  // The repeats of every key held, each on its own, that are due by `now`.
  void Repeat(Time now, KeyBuffer& keys);
  // Lets go of the keyboard's keys (while a line is typed the keyboard gives
  // text instead), or of everything (the player went away).
  void LetGoKeyboard();
  void LetGoAll();

 private:
  enum class Kind { kKeyboard, kDpad, kStick, kTouch };
  struct Source {
    Kind kind;
    long id;
    bool operator==(const Source&) const = default;
  };
  struct Hold {
    std::vector<Source> sources;  // what holds the key down
    Time next{};                  // when it repeats next
  };
  // A key that repeats is held; one that does not goes in at the press.
  void Press(std::string_view key, bool repeats, Source source, bool down, Time now, KeyBuffer& keys);
  void Set(std::string_view key, Source source, bool down, Time now, KeyBuffer& keys);
  bool HeldBy(std::string_view key, Source source) const;
  template <typename Test>
  void LetGo(Test test);

  std::chrono::milliseconds delay_;
  std::chrono::milliseconds interval_;
  std::map<std::string, Hold, std::less<>> holds_;  // by the game's key
};

}  // namespace vordix
