// Keyboard and game controllers, turned into the keys a PC keyboard gives
// the game: "", one character, or code 0 and the scan-code character.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/controls.h"
#include "platform/letter_picker.h"
#include "platform/window_settings.h"

namespace vordix {

class KeyBuffer;

// What an event asks of the window rather than of the game.
enum class WindowRequest {
  kNone,
  kClose,
  kToggleFullscreen,
  kScreenshot,
  kRedraw,
  kResized,  // the window has a new size (and is to be drawn again)
  kVolumeDown,
  kVolumeUp,
  kMute,
  kControls,          // show the controls card
  kScreenshotAsSeen,  // a screenshot at the size the picture is shown
};

// The game's keys a player can put on other keys of the keyboard.
enum class GameKey { kUp, kDown, kLeft, kRight, kFire, kPause };
constexpr int kGameKeys = 6;

struct InputSettings {
  // A held direction or fire key repeats after this delay, at this rate.
  int repeatDelayMs = kDefaultKeyRepeatDelay;
  int repeatPerSecond = kDefaultKeyRepeatRate;
  // The keyboard's keys (by SDL's key names) that give each game key, in the
  // order of GameKey. The keypad's digits give digits with Num Lock on.
  std::array<std::vector<std::string>, kGameKeys> bindings = DefaultBindings();

  static std::array<std::vector<std::string>, kGameKeys> DefaultBindings() { return DefaultKeyBindings(); }
};

// The key of a key press, or "" when the press gives no key (printable
// characters come as text instead).
std::string KeyForKeyPress(SDL_Keycode key, Uint16 modifiers);
// The keys of typed text, one for each character the PC's character set
// holds (printable ASCII and the accented letters and signs of codes
// 128..255); other characters give none.
std::string KeysForText(const char* text);

class SdlInput {
 public:
  // `keyboard` false: key presses and controllers give no keys (a key
  // script is playing); Esc then asks to close. The keys go through
  // `controls` (the window's), or through controls of its own made with the
  // settings' repeat.
  explicit SdlInput(bool keyboard, const InputSettings& settings = InputSettings(), Controls* controls = nullptr);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  WindowRequest Handle(const SDL_Event& event, KeyBuffer& keys);
  // Repeats the game's keys held on the keyboard and the directions held on
  // a controller, each on its own, at the settings' delay and rate.
  void Repeat(Controls::Time now, KeyBuffer& keys);
  // While a line is typed the keyboard gives text, repeated as the desktop
  // repeats it, and the bindings rest.
  void SetTyping(bool typing);
  // While a line is typed and a controller is plugged in, the controller
  // works the letter picker drawn over the game (null otherwise).
  const LetterPicker* Picker() const { return controls_.picking() ? &controls_.picker() : nullptr; }
  // The window is away (unfocused or minimised): the game is held.
  bool Away() const { return !focused_ || minimised_; }

 private:
  void ControllerButton(const SDL_ControllerButtonEvent& event, KeyBuffer& keys);
  WindowRequest KeyDown(const SDL_KeyboardEvent& event, KeyBuffer& keys);
  void WindowEvent(Uint8 event);
  // The game key a bound keyboard key gives, or nothing when it is not bound.
  std::optional<std::string> BoundKey(SDL_Keycode key, Uint16 modifiers) const;
  void UpdatePicking() { controls_.SetPicking(typing_ && keyboard_ && !controllers_.empty()); }

  bool keyboard_;
  std::unique_ptr<Controls> ownControls_;
  Controls& controls_;
  std::map<SDL_Keycode, GameKey> bindings_;
  bool typing_ = false;
  bool swallowText_ = false;  // the text of a bound key press is not typed
  bool focused_ = true;
  bool minimised_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace vordix
