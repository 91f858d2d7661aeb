// What a window backend is told when it opens: its size, its pace, its
// loudness and where its keys come from.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings_table.h"

namespace vordix {

// Passes of the main loop per second: a shot climbs 125 pixels a second, a
// tank of fuel lasts 100 seconds (see docs/playing.md for the choice).
constexpr double kDefaultPassesPerSecond = SettingDefault("speed");
// One step of a busy wait in nanoseconds: a banner shows for 1.5 seconds,
// the legend for 3.
constexpr double kDefaultStepNanoseconds = 3000.0;
// The paces the window can keep. Passes: from one a second (slow motion)
// to a million (about what a pass costs the machine, so the game runs
// flat out). Steps of a busy wait: up to a tenth of a millisecond, which
// holds a banner for 50 seconds; anything longer stops the game for good.
constexpr double kSlowestPassesPerSecond = 1.0;
constexpr double kFastestPassesPerSecond = 1000000.0;
constexpr double kLongestStepNanoseconds = 100000.0;
// Polls of the pause loop per second. They are no passes of the main loop
// but a PC polling its keyboard in a loop, so they come faster: the 500 polls
// that hide "Paused" between two showings take a fifth of a second.
constexpr double kKeyPollsPerSecond = 2500.0;
// The speaker's loudness, 0..100.
constexpr int kDefaultVolume = WholeSettingDefault("volume");
// F9 and F10 change the volume by this much (the window and the page).
constexpr int kVolumeStep = 10;
// A held key of the game repeats after this many milliseconds, this many
// times a second.
constexpr int kDefaultKeyRepeatDelay = WholeSettingDefault("key_repeat_delay");
constexpr int kDefaultKeyRepeatRate = WholeSettingDefault("key_repeat_rate");

// What the player can change in the window and would want kept for the next
// run.
struct WindowChoices {
  bool fullscreen = false;
  int scale = 0;  // the window's size in steps of 320x240
  int volume = kDefaultVolume;
  bool mute = false;
  bool operator==(const WindowChoices&) const = default;
};

struct WindowSettings {
  int scale = 0;  // window size in steps of 320x240; 0: fit the desktop
  bool integerScale = false;
  bool fullscreen = false;
  double passesPerSecond = kDefaultPassesPerSecond;
  double stepNanoseconds = kDefaultStepNanoseconds;
  int volume = kDefaultVolume;
  // False when a key script plays: the keyboard and controllers give no
  // keys (Esc asks to close), and typed lines show one key at a time.
  bool keyboard = true;
  bool mute = false;
  // Every note holds the game for its length; false: the note sounds while
  // the game goes on.
  bool soundHolds = SettingDefault("sound_holds") != 0;
  // A held key of the game repeats after this many milliseconds, this many
  // times a second; the keyboard's keys that give the game's keys.
  int keyRepeatDelay = kDefaultKeyRepeatDelay;
  int keyRepeatRate = kDefaultKeyRepeatRate;
  KeyBindings keyBindings = DefaultKeyBindings();
  // Where F12 puts its screenshots; empty: the game's directory.
  std::filesystem::path screenshotFolder;
  // Called when the player changes one of the choices in the window; what it
  // returns, when not empty, is shown in the window as a note (a change that
  // could not be kept).
  std::function<std::string(const WindowChoices&)> choicesChanged;
  // A note the window shows for a moment when it opens (a settings line it
  // ignored); empty: none.
  std::string startNote;
};

}  // namespace vordix
