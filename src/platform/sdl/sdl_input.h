// Keyboard and game controllers, turned into the keys a PC keyboard gives
// the game: "", one character, or code 0 and the scan-code character.
#pragma once

#include <array>
#include <map>
#include <string>

#include <SDL.h>

namespace vordix {

class KeyBuffer;

// What an event asks of the window rather than of the game.
enum class WindowRequest { kNone, kClose, kToggleFullscreen, kScreenshot, kRedraw };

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
  // script is playing); Esc then asks to close.
  explicit SdlInput(bool keyboard);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  WindowRequest Handle(const SDL_Event& event, KeyBuffer& keys);
  // Repeats the directions held on a controller, as a held key repeats.
  void Repeat(Uint32 nowMs, KeyBuffer& keys);

 private:
  enum Direction { kUp, kDown, kLeft, kRight, kDirections };
  struct Hold {
    bool pad = false;    // held on the d-pad
    bool stick = false;  // held on the left stick
    Uint32 nextRepeat = 0;
  };
  void Press(Direction direction, bool byStick, bool down, KeyBuffer& keys);
  void Stick(int axis, int value, KeyBuffer& keys);

  bool keyboard_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::array<Hold, kDirections> holds_{};
};

}  // namespace vordix
