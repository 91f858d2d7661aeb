// With only a game pad, a name is typed on the letter picker the window draws
// over the game: a pad of SDL's own (a virtual one, seen by the window as any
// pad plugged in) steps through the grid, types with A and ends the line with
// Start, and the game's line input reads the name.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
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

// One press of a pad button, held long enough to be seen and let go before
// the held d-pad would repeat.
void Press(SDL_Joystick* pad, SDL_GameControllerButton button) {
  SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
  std::this_thread::sleep_for(60ms);
  SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
  std::this_thread::sleep_for(60ms);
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
  std::thread player([&] {
    std::this_thread::sleep_for(300ms);  // the window has seen the pad
    for (B button : presses) Press(pad, button);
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
  platform.BusyWait(100000);  // the window sees the pad
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
  platform.BusyWait(300000);
  platform.keyBuffer.Clear();
  std::thread player([&] {
    std::this_thread::sleep_for(1500ms);  // right still held, the picker up
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    std::this_thread::sleep_for(60ms);
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    Press(pad, SDL_CONTROLLER_BUTTON_START);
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
