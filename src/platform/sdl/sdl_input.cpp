/*
 * Sorts SDL events into keys for the game and requests for the window. Handle is the way in: bound
 * keys, buttons and the stick go through the Controls object, while unbound keys and typed text
 * are pushed straight into the KeyBuffer. SDL reports a printable key twice, as a key press and
 * then as text, and swallowText_ carries from one to the other that the text is already dealt
 * with. Repeat has to be called regularly between events, since held bound keys repeat only
 * through it.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/code_page.h"
#include "platform/key_buffer.h"
#include "platform/keys.h"

namespace vordix {
namespace {

const std::string kDirectionKeys[4] = {std::string(keys::kUp), std::string(keys::kDown), std::string(keys::kLeft),
                                       std::string(keys::kRight)};
// Indexes kDirectionKeys, so both must keep the same order.
enum Direction { kUp, kDown, kLeft, kRight };

// A stick's full travel.
constexpr double kStickTravel = 32767;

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
    // A good character is taken off the front of `rest`; a bad sequence loses one byte at a time,
    // so the loop moves on either way.
    const std::optional<char32_t> character = TakeUtf8(rest);
    if (!character) {
      rest.remove_prefix(1);  // not UTF-8: passed over
      continue;
    }
    if (const std::optional<unsigned char> code = CodeOfCharacter(*character)) keys.push_back(static_cast<char>(*code));
  }
  return keys;
}

// controls_ may refer to *ownControls_, so ownControls_ has to be declared before it in the class.
// Controls passed in stay the caller's and must outlive this object.
SdlInput::SdlInput(bool keyboard, const InputSettings& settings, Controls* controls)
    : keyboard_(keyboard),
      ownControls_(controls != nullptr ? nullptr
                                       : std::make_unique<Controls>(settings.repeatDelayMs, settings.repeatPerSecond)),
      controls_(controls != nullptr ? *controls : *ownControls_) {
  for (int k = 0; k < kGameKeys; ++k) {
    for (const std::string& name : settings.bindings[static_cast<std::size_t>(k)]) {
      const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
      // A name SDL does not know is skipped. A key listed under two game keys ends up with the
      // later one in GameKey order.
      if (code != SDLK_UNKNOWN) bindings_[code] = static_cast<GameKey>(k);
    }
  }
  // Controllers are a bonus: without the subsystem the keyboard still plays.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
  // Controllers are closed while their subsystem is still up.
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

WindowRequest SdlInput::Handle(const SDL_Event& event, KeyBuffer& keys) {
  switch (event.type) {
    case SDL_QUIT: return WindowRequest::kClose;
    case SDL_WINDOWEVENT:
      WindowEvent(event.window.event);
      // Any window event other than a new size asks for a redraw, a change of focus included.
      return event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ? WindowRequest::kResized : WindowRequest::kRedraw;
    case SDL_RENDER_TARGETS_RESET: return WindowRequest::kRedraw;
    case SDL_KEYDOWN: return KeyDown(event.key, keys);
    case SDL_KEYUP:
      // The text of a press comes before its release, so a mark still set here has no text to wait
      // for and must not eat the next key's. The release is passed on even while a line is typed,
      // or a key held since before the line would stay down.
      swallowText_ = false;
      controls_.KeyboardUp(event.key.keysym.sym);
      return WindowRequest::kNone;
    case SDL_TEXTINPUT:
      if (swallowText_) {
        swallowText_ = false;
      } else if (keyboard_) {
        for (char c : KeysForText(event.text.text)) keys.Push(std::string(1, c));
      }
      return WindowRequest::kNone;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        // `which` is a device index in this event but an instance id in the later ones, so the map
        // is keyed by the instance id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers_.count(id) != 0) {
          SDL_GameControllerClose(controller);  // already open: drop the extra reference
        } else {
          controllers_[id] = controller;
        }
      }
      UpdatePicking();
      return WindowRequest::kNone;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto found = controllers_.find(event.cdevice.which);
      if (found != controllers_.end()) {
        SDL_GameControllerClose(found->second);
        controllers_.erase(found);
        // Lets the controls drop what this controller held, as no button release will follow.
        controls_.PadGone(event.cdevice.which);
      }
      UpdatePicking();
      return WindowRequest::kNone;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (keyboard_) ControllerButton(event.cbutton, keys);
      return WindowRequest::kNone;
    case SDL_CONTROLLERAXISMOTION:
      if (keyboard_ &&
          (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        // Scales the axis to about -1..1: a value of 16384 becomes 0.5, and the far end, -32768,
        // falls just below -1.
        controls_.Stick(event.caxis.which, event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::kX : PadAxis::kY,
                        event.caxis.value / kStickTravel, Controls::Time::clock::now(), keys);
      }
      return WindowRequest::kNone;
    default: return WindowRequest::kNone;
  }
}

// The order of the checks matters: the window's own keys come first and so work during a script or
// a typed line, then the bindings, and last the fixed keys of KeyForKeyPress.
WindowRequest SdlInput::KeyDown(const SDL_KeyboardEvent& event, KeyBuffer& keys) {
  const SDL_Keysym& key = event.keysym;
  swallowText_ = false;
  const bool first = event.repeat == 0;
  // Checked before anything else, so that the Enter of Alt+Enter never reaches the game.
  if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
    return first ? WindowRequest::kToggleFullscreen : WindowRequest::kNone;
  }
  // Function keys the game never reads belong to the window.
  switch (key.sym) {
    case SDLK_F12:
      if (!first) return WindowRequest::kNone;
      return (key.mod & KMOD_SHIFT) != 0 ? WindowRequest::kScreenshotAsSeen : WindowRequest::kScreenshot;
    case SDLK_F1: return first ? WindowRequest::kControls : WindowRequest::kNone;
    case SDLK_F11: return first ? WindowRequest::kMute : WindowRequest::kNone;
    // The volume keys also act on the desktop's repeats, so holding one keeps changing the
    // loudness; the other window keys act once a press.
    case SDLK_F10: return WindowRequest::kVolumeUp;
    case SDLK_F9: return WindowRequest::kVolumeDown;
    default: break;
  }
  if (!keyboard_) return key.sym == SDLK_ESCAPE ? WindowRequest::kClose : WindowRequest::kNone;
  if (typing_ && !first && controls_.Hushed(key.sym)) {
    // The desktop's repeat of a key held since before the line began types
    // nothing into it.
    swallowText_ = true;
    return WindowRequest::kNone;
  }
  if (!typing_) {
    if (const std::optional<std::string> bound = BoundKey(key.sym, key.mod)) {
      // The desktop's repeats are passed over: a held key repeats from its
      // own press (Repeat), so that several held keys all repeat.
      swallowText_ = true;
      if (!first) return WindowRequest::kNone;
      // BoundKey has just found this key, so `at` cannot throw. Only directions and fire are meant
      // to repeat, so pause passes false.
      controls_.KeyboardKey(key.sym, *bound, true, bindings_.at(key.sym) != GameKey::kPause,
                            Controls::Time::clock::now(), keys);
      return WindowRequest::kNone;
    }
  }
  // A printable key gives an empty string here and arrives as SDL_TEXTINPUT instead. While a line
  // is typed, bound keys come this way too.
  const std::string k = KeyForKeyPress(key.sym, key.mod);
  if (!k.empty()) keys.Push(k);
  return WindowRequest::kNone;
}

// With Num Lock on, a bound keypad 8 gives "8" whichever game key it is bound to. KeyDown swallows
// the text that follows, so the digit arrives once.
std::optional<std::string> SdlInput::BoundKey(SDL_Keycode key, Uint16 modifiers) const {
  const auto found = bindings_.find(key);
  if (found == bindings_.end()) return std::nullopt;
  // With Num Lock on, the keypad's digits are the digits the game also
  // takes as directions.
  if ((modifiers & KMOD_NUM) != 0) {
    switch (key) {
      case SDLK_KP_8: return "8";
      case SDLK_KP_2: return "2";
      case SDLK_KP_4: return "4";
      case SDLK_KP_6: return "6";
      default: break;
    }
  }
  switch (found->second) {
    case GameKey::kUp: return kDirectionKeys[kUp];
    case GameKey::kDown: return kDirectionKeys[kDown];
    case GameKey::kLeft: return kDirectionKeys[kLeft];
    case GameKey::kRight: return kDirectionKeys[kRight];
    case GameKey::kFire: return std::string(keys::kSpace);
    case GameKey::kPause: return "p";
  }
  return std::nullopt;
}

void SdlInput::WindowEvent(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    // Focus also clears minimised_, so the game resumes even if no restore event comes. Restoring
    // alone does not set focused_: a restored window without focus is still away.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
    // Other events change neither flag and skip the release below.
    default: return;
  }
  // Keys let go while the window was away are never heard of.
  if (Away()) controls_.LetGoAll();
}

// Picking depends on typing_, so it is worked out again here. swallowText_ is left alone: the text
// of a bound key pressed just before the line began still stays out of it.
void SdlInput::SetTyping(bool typing) {
  typing_ = typing;
  UpdatePicking();
}

void SdlInput::ControllerButton(const SDL_ControllerButtonEvent& event, KeyBuffer& keys) {
  // Has no starting value, so each case must set it or return.
  PadButton button;
  switch (event.button) {
    case SDL_CONTROLLER_BUTTON_A: button = PadButton::kSouth; break;
    case SDL_CONTROLLER_BUTTON_B: button = PadButton::kEast; break;
    case SDL_CONTROLLER_BUTTON_Y: button = PadButton::kNorth; break;
    case SDL_CONTROLLER_BUTTON_START: button = PadButton::kStart; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = PadButton::kUp; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = PadButton::kDown; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = PadButton::kLeft; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = PadButton::kRight; break;
    default: return;
  }
  // Presses and releases both pass here, told apart by the event type.
  controls_.Pad(event.which, button, event.type == SDL_CONTROLLERBUTTONDOWN, Controls::Time::clock::now(), keys);
}

// KeyDown ignores the desktop's repeats of bound keys, so without these calls a held key would act
// only once.
void SdlInput::Repeat(Controls::Time now, KeyBuffer& keys) { controls_.Repeat(now, keys); }

}  // namespace vordix
