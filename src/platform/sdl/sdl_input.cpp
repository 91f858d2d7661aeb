#include "platform/sdl/sdl_input.h"

#include <optional>
#include <string_view>

#include "platform/code_page.h"
#include "platform/key_buffer.h"
#include "platform/keys.h"

namespace vordix {
namespace {

const std::string kDirectionKeys[4] = {std::string(keys::kUp), std::string(keys::kDown), std::string(keys::kLeft),
                                       std::string(keys::kRight)};

// Controller directions repeat as a keyboard's keys do by default.
constexpr Uint32 kRepeatDelayMs = 300;
constexpr Uint32 kRepeatIntervalMs = 40;
// The stick counts as pushed beyond the first, released below the second.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 12000;

bool Due(Uint32 now, Uint32 when) { return static_cast<Sint32>(now - when) >= 0; }

}  // namespace

std::string KeyForKeyPress(SDL_Keycode key, Uint16 modifiers) {
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  switch (key) {
    case SDLK_UP: return kDirectionKeys[0];
    case SDLK_DOWN: return kDirectionKeys[1];
    case SDLK_LEFT: return kDirectionKeys[2];
    case SDLK_RIGHT: return kDirectionKeys[3];
    // Without Num Lock the keypad's 8, 2, 4, 6 are its arrows; with it they
    // are digits and come as text.
    case SDLK_KP_8: return numLock ? std::string() : kDirectionKeys[0];
    case SDLK_KP_2: return numLock ? std::string() : kDirectionKeys[1];
    case SDLK_KP_4: return numLock ? std::string() : kDirectionKeys[2];
    case SDLK_KP_6: return numLock ? std::string() : kDirectionKeys[3];
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return std::string(keys::kEnter);
    case SDLK_ESCAPE: return std::string(keys::kEsc);
    case SDLK_BACKSPACE: return std::string(keys::kBackspace);
    case SDLK_TAB: return std::string(keys::kTab);
    default: return {};
  }
}

std::string KeysForText(const char* text) {
  std::string keys;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::optional<char32_t> character = TakeUtf8(rest);
    if (!character) {
      rest.remove_prefix(1);  // not UTF-8: passed over
      continue;
    }
    if (const std::optional<unsigned char> code = CodeOfCharacter(*character)) keys.push_back(static_cast<char>(*code));
  }
  return keys;
}

SdlInput::SdlInput(bool keyboard) : keyboard_(keyboard) {
  // Controllers are a bonus: without the subsystem the keyboard still plays.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

WindowRequest SdlInput::Handle(const SDL_Event& event, KeyBuffer& keys) {
  switch (event.type) {
    case SDL_QUIT: return WindowRequest::kClose;
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET: return WindowRequest::kRedraw;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
        return event.key.repeat != 0 ? WindowRequest::kNone : WindowRequest::kToggleFullscreen;
      }
      if (key.sym == SDLK_F12) return event.key.repeat != 0 ? WindowRequest::kNone : WindowRequest::kScreenshot;
      if (!keyboard_) return key.sym == SDLK_ESCAPE ? WindowRequest::kClose : WindowRequest::kNone;
      const std::string k = KeyForKeyPress(key.sym, key.mod);
      if (!k.empty()) keys.Push(k);
      return WindowRequest::kNone;
    }
    case SDL_TEXTINPUT:
      if (keyboard_) {
        for (char c : KeysForText(event.text.text)) keys.Push(std::string(1, c));
      }
      return WindowRequest::kNone;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers_.count(id) != 0) {
          SDL_GameControllerClose(controller);  // already open: drop the extra reference
        } else {
          controllers_[id] = controller;
        }
      }
      return WindowRequest::kNone;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto found = controllers_.find(event.cdevice.which);
      if (found != controllers_.end()) {
        SDL_GameControllerClose(found->second);
        controllers_.erase(found);
        holds_ = {};
      }
      return WindowRequest::kNone;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!keyboard_) return WindowRequest::kNone;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: if (down) keys.Push(" "); break;
        case SDL_CONTROLLER_BUTTON_START: if (down) keys.Push(std::string(keys::kEnter)); break;
        case SDL_CONTROLLER_BUTTON_Y: if (down) keys.Push("P"); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Press(kUp, false, down, keys); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Press(kDown, false, down, keys); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Press(kLeft, false, down, keys); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Press(kRight, false, down, keys); break;
        default: break;
      }
      return WindowRequest::kNone;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (keyboard_) Stick(event.caxis.axis, event.caxis.value, keys);
      return WindowRequest::kNone;
    default: return WindowRequest::kNone;
  }
}

void SdlInput::Press(Direction direction, bool byStick, bool down, KeyBuffer& keys) {
  Hold& hold = holds_[direction];
  const bool wasHeld = hold.pad || hold.stick;
  (byStick ? hold.stick : hold.pad) = down;
  if (down && !wasHeld) {
    keys.Push(kDirectionKeys[direction]);
    hold.nextRepeat = SDL_GetTicks() + kRepeatDelayMs;
  }
}

void SdlInput::Stick(int axis, int value, KeyBuffer& keys) {
  Direction low, high;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    low = kLeft;
    high = kRight;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    low = kUp;
    high = kDown;
  } else {
    return;
  }
  // Beyond the press threshold a side is pushed; it stays pushed until the
  // stick comes back within the release threshold.
  const bool lowHeld = holds_[low].stick ? value < -kStickRelease : value < -kStickPress;
  const bool highHeld = holds_[high].stick ? value > kStickRelease : value > kStickPress;
  if (lowHeld != holds_[low].stick) Press(low, true, lowHeld, keys);
  if (highHeld != holds_[high].stick) Press(high, true, highHeld, keys);
}

void SdlInput::Repeat(Uint32 nowMs, KeyBuffer& keys) {
  for (int d = 0; d < kDirections; ++d) {
    Hold& hold = holds_[d];
    if (!(hold.pad || hold.stick) || !Due(nowMs, hold.nextRepeat)) continue;
    keys.Push(kDirectionKeys[d]);
    hold.nextRepeat = nowMs + kRepeatIntervalMs;
  }
}

}  // namespace vordix
