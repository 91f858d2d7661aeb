// With only a game pad, a name is typed on the letter picker the window draws
// over the game: a pad of SDL's own (a virtual one, seen by the window as any
// pad plugged in) steps through the grid, types with A and ends the line with
// Start, and the game's line input reads the name.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/letter_picker.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/sdl/sdl_backend.h"

namespace vordix {
namespace {

using namespace std::chrono_literals;

// The pad's buttons as the window's event queue takes them in (an event
// watch, called on the window's thread). The player waits for each change
// to be taken in before the next one: a press the window had no time to see
// would be lost on a busy machine, and one held until it is seen is let go
// long before a held direction repeats.
class PadEvents {
 public:
  PadEvents() { SDL_AddEventWatch(&PadEvents::Watch, this); }
  ~PadEvents() { SDL_DelEventWatch(&PadEvents::Watch, this); }
  PadEvents(const PadEvents&) = delete;
  PadEvents& operator=(const PadEvents&) = delete;

  // How many times BUTTON went down (or up) so far.
  int Count(SDL_GameControllerButton button, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[{button, down}];
  }
  // Waits until BUTTON went down (or up) more than BEFORE times.
  bool WaitPast(SDL_GameControllerButton button, bool down, int before) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return counts_[{button, down}] > before; });
  }

 private:
  static int Watch(void* self, SDL_Event* event) {
    if (event->type == SDL_CONTROLLERBUTTONDOWN || event->type == SDL_CONTROLLERBUTTONUP) {
      auto& events = *static_cast<PadEvents*>(self);
      {
        std::lock_guard<std::mutex> lock(events.mutex_);
        ++events.counts_[{event->cbutton.button, event->type == SDL_CONTROLLERBUTTONDOWN}];
      }
      events.changed_.notify_all();
    }
    return 1;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::pair<int, bool>, int> counts_;
};

// Sets BUTTON down or up and waits until the window has taken it in.
void Set(SDL_Joystick* pad, PadEvents& events, SDL_GameControllerButton button, bool down) {
  const int before = events.Count(button, down);
  SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED);
  EXPECT_TRUE(events.WaitPast(button, down, before))
      << "the window never saw button " << button << (down ? " down" : " up");
}

// One press of a pad button: down until the window has seen it, then up.
// Start ends the line: the window reads no more events after it, so its
// letting go is not waited for.
void Press(SDL_Joystick* pad, PadEvents& events, SDL_GameControllerButton button) {
  Set(pad, events, button, true);
  if (button == SDL_CONTROLLER_BUTTON_START) {
    SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
  } else {
    Set(pad, events, button, false);
  }
}

// Waits until the window has opened PAD as a game controller (it does so
// when it sees the pad arrive), so that its buttons give it events.
void WaitUntilOpened(SDL_Joystick* pad) {
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
  for (int i = 0; i < 2000 && SDL_GameControllerFromInstanceID(id) == nullptr; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_NE(SDL_GameControllerFromInstanceID(id), nullptr) << "the window never opened the pad";
}

// Run on an X display of its own by tests/e2e/desktop_pad_picker.sh (SDL's
// off-screen driver ends a run with a quit event once a pad is attached).
TEST(PadLetterPicker, APadAloneTypesANameWithAnAccentedLetter) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (tests/e2e/desktop_pad_picker.sh gives one)";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WindowSettings settings;
  settings.scale = 1;
  std::string error;
  std::unique_ptr<Backend> window = MakeSdlBackend(settings, error);
  ASSERT_TRUE(window) << error;
  Platform platform(std::move(window));
  platform.SetGraphicsMode();

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  // Z (row 2, last column), o (row 4, column 2), ë (row 6, column 6), a
  // slip deleted with B, then Start.
  using B = SDL_GameControllerButton;
  const std::vector<B> presses = {
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_START,
  };
  PadEvents events;
  std::thread player([&] {
    WaitUntilOpened(pad);
    for (B button : presses) Press(pad, events, button);
  });
  std::string name;
  try {
    name = platform.ReadLine("Name: ");
  } catch (const ProgramEnd& end) { ADD_FAILURE() << "the program ended (" << end.status << ")"; }
  player.join();
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  EXPECT_EQ(name, "Zo\x89");
}

// The d-pad held from play into the name entry: the picker stays on its
// first letter until a direction is pressed anew.
TEST(PadLetterPicker, ADirectionHeldAsTheLineBeginsDoesNotStepThePicker) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (tests/e2e/desktop_pad_picker.sh gives one)";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WindowSettings settings;
  settings.scale = 1;
  std::string error;
  std::unique_ptr<Backend> window = MakeSdlBackend(settings, error);
  ASSERT_TRUE(window) << error;
  Platform platform(std::move(window));
  platform.SetGraphicsMode();

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  // Play: right held for a second (the game reads what it gives).
  PadEvents events;
  platform.BusyWait(100000);  // the window sees the pad
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
  platform.BusyWait(300000);
  platform.keyBuffer.Clear();
  std::thread player([&] {
    std::this_thread::sleep_for(1500ms);  // right still held, the picker up
    Set(pad, events, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    Press(pad, events, SDL_CONTROLLER_BUTTON_A);
    Press(pad, events, SDL_CONTROLLER_BUTTON_START);
  });
  std::string name;
  try {
    name = platform.ReadLine("Name: ");
  } catch (const ProgramEnd& end) { ADD_FAILURE() << "the program ended (" << end.status << ")"; }
  player.join();
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  EXPECT_EQ(name, "A");
}

}  // namespace
}  // namespace vordix
