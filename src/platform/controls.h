// The player's controls turned into the keys the game reads: keyboard keys
// that stand for a game key, game pads (buttons, d-pad and left stick) and
// the page's touch buttons. A held direction or fire repeats from its own
// press, after a delay and at a rate of the player's settings, whatever the
// machine's own key repeat does. The window and the page turn their events
// into calls here; which pad button or touch button gives which key, and
// how far a stick must go, is decided here and nowhere else; so is what the
// pad does to the letter picker while a name is typed with it.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/letter_picker.h"
#include "platform/window_settings.h"

namespace vordix {

// The pad buttons the game uses, by place on a pad of the usual layout.
enum class PadButton {
  kSouth,  // A on most pads: fire
  kNorth,  // Y: pause
  kStart,  // Enter: starts a game, ends a pause
  kUp,     // the d-pad: the arrows, repeated while held
  kDown,
  kLeft,
  kRight,
  kEast,  // B: deletes a letter on the letter picker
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
  // Lets go of everything (the player went away).
  void LetGoAll();
  // Every key held now stops repeating and gives nothing more until it is
  // let go and pressed again (a game has ended, a line is read): what the
  // player was holding in play never types into a name.
  void Hush();
  // The keyboard key `code` has been held since a Hush: the machine's own
  // repeats of it type nothing either.
  bool Hushed(long code) const;

  // While on (a line is read and a pad is there), the pad types on the
  // letter picker: its directions, pressed or repeated, step the picker, A
  // types the chosen letter, B deletes, Start ends the line.
  void SetPicking(bool on) { picking_ = on; }
  bool picking() const { return picking_; }
  const LetterPicker& picker() const { return picker_; }

 private:
  enum class Kind { kKeyboard, kDpad, kStick, kTouch };
  struct Source {
    Kind kind;
    long id;
    bool operator==(const Source&) const = default;
  };
  struct Hold {
    std::vector<Source> sources;  // what holds the key down
    std::vector<Source> hushed;   // what has held it since a Hush
    Time next{};                  // when it repeats next
  };
  // A key that repeats is held; one that does not goes in at the press.
  void Press(std::string_view key, bool repeats, Source source, bool down, Time now, KeyBuffer& keys);
  void Set(std::string_view key, Source source, bool down, Time now, KeyBuffer& keys);
  bool HeldBy(std::string_view key, Source source) const;
  template <typename Test>
  void LetGo(Test test);
  // A key given: into the buffer, or a step of the letter picker.
  void Give(const std::string& key, KeyOrigin origin, KeyBuffer& keys);

  std::chrono::milliseconds delay_;
  std::chrono::milliseconds interval_;
  std::map<std::string, Hold, std::less<>> holds_;  // by the game's key
  LetterPicker picker_;
  bool picking_ = false;
};

}  // namespace vordix
