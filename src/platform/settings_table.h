// The one table of the player's settings that stick from one run to the
// next (the settings file, docs/settings.md): each key with its range, its
// default, the comment written above it in the file and its line in the
// docs. Reading and writing the file (app/settings_file.*), the window's and
// the page's defaults (window_settings.h) and the docs' table are all made
// from it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vordix {

// The game's keys that can be put on other keys of the keyboard, in this
// order: up, down, left, right, fire, pause. Each holds the keyboard's keys
// (by name: "Up", "Keypad 8", "Left Ctrl", "W") that give it.
constexpr int kBindableKeys = 6;
using KeyBindings = std::array<std::vector<std::string>, kBindableKeys>;

// The settings as a run uses them; a new one holds the table's defaults.
struct PlayerSettings {
  int scale;  // window size in steps of 320x240; 0: fit the desktop
  bool integerScale;
  bool fullscreen;
  int volume;  // 0..100
  bool mute;
  bool soundHolds;     // a sound effect holds the game for its length
  double speed;        // passes of the main loop per second
  int keyRepeatDelay;  // milliseconds before a held key repeats
  int keyRepeatRate;   // repeats a second
  // The keyboard's keys (by name) that give each game key.
  KeyBindings keys;

  PlayerSettings();
  static KeyBindings DefaultKeys();
  bool operator==(const PlayerSettings&) const = default;
};

enum class SettingKind { kWhole, kYesNo, kNumber, kKeys };

struct SettingRow {
  std::string_view key;  // as in the file: "volume"
  SettingKind kind = SettingKind::kWhole;
  // Where the value goes: the one member of its kind.
  int PlayerSettings::*whole = nullptr;
  bool PlayerSettings::*yesNo = nullptr;
  double PlayerSettings::*number = nullptr;
  int gameKey = -1;  // kKeys: the index in PlayerSettings::keys
  double low = 0;    // kWhole and kNumber: the range, both ends in
  double high = 0;
  double byDefault = 0;               // kWhole, kNumber; kYesNo: 1 for yes
  std::string_view defaultKeys = {};  // kKeys: "Up, Keypad 8"
  // The comment the game writes above this key in the file (one line or
  // more, without the "# "); empty: the key goes on under the comment above.
  std::string_view comment = {};
  // What the key does, in the docs' table.
  std::string_view doc = {};
};

// clang-format off
inline constexpr SettingRow kSettingRows[] = {
    {.key = "scale", .kind = SettingKind::kWhole, .whole = &PlayerSettings::scale, .low = 0, .high = 16, .byDefault = 0,
     .comment = "The window: size in steps of 320x240 (0 fits the desktop), whole-number\npixel blocks, full screen.",
     .doc = "the window's size in steps of 320×240 (with `integer_scale`, 320 columns a step); 0 fits the desktop. "
            "A size larger than the desktop is brought down to the largest step that fits."},
    {.key = "integer_scale", .kind = SettingKind::kYesNo, .yesNo = &PlayerSettings::integerScale, .byDefault = 0,
     .doc = "every screen pixel the same whole number of window pixels"},
    {.key = "fullscreen", .kind = SettingKind::kYesNo, .yesNo = &PlayerSettings::fullscreen, .byDefault = 0,
     .doc = "start on the whole screen"},
    {.key = "volume", .kind = SettingKind::kWhole, .whole = &PlayerSettings::volume, .low = 0, .high = 100,
     .byDefault = 50, .comment = "Sound: loudness 0..100 (F9 and F10 in the window), mute (F11).",
     .doc = "the speaker's loudness"},
    {.key = "mute", .kind = SettingKind::kYesNo, .yesNo = &PlayerSettings::mute, .byDefault = 0,
     .doc = "no sound, whatever the volume"},
    {.key = "sound_holds", .kind = SettingKind::kYesNo, .yesNo = &PlayerSettings::soundHolds, .byDefault = 1,
     .comment = "Every sound effect holds the game for its length (no: the note plays\nwhile the game goes on).",
     .doc = "every sound effect holds the game until its note has been heard, as it always did; `no`: the note "
            "plays while the game goes on (the game's rules and recordings are the same either way)"},
    {.key = "speed", .kind = SettingKind::kNumber, .number = &PlayerSettings::speed, .low = 1, .high = 100000,
     .byDefault = 500, .comment = "Passes of the game a second.",
     .doc = "passes of the game a second (see playing.md)"},
    {.key = "key_repeat_delay", .kind = SettingKind::kWhole, .whole = &PlayerSettings::keyRepeatDelay, .low = 0,
     .high = 2000, .byDefault = 250,
     .comment = "A held key repeats after this many milliseconds, this many times a second.",
     .doc = "milliseconds a key is held before it repeats"},
    {.key = "key_repeat_rate", .kind = SettingKind::kWhole, .whole = &PlayerSettings::keyRepeatRate, .low = 1,
     .high = 100, .byDefault = 30, .doc = "repeats a second of a held key"},
    {.key = "key_up", .kind = SettingKind::kKeys, .gameKey = 0, .defaultKeys = "Up, Keypad 8",
     .comment = "The keys that move, fire and pause, separated by commas.",
     .doc = "the keys that move the ship up"},
    {.key = "key_down", .kind = SettingKind::kKeys, .gameKey = 1, .defaultKeys = "Down, Keypad 2", .doc = "… down"},
    {.key = "key_left", .kind = SettingKind::kKeys, .gameKey = 2, .defaultKeys = "Left, Keypad 4", .doc = "… left"},
    {.key = "key_right", .kind = SettingKind::kKeys, .gameKey = 3, .defaultKeys = "Right, Keypad 6",
     .doc = "… right"},
    {.key = "key_fire", .kind = SettingKind::kKeys, .gameKey = 4, .defaultKeys = "Space", .doc = "the keys that fire"},
    {.key = "key_pause", .kind = SettingKind::kKeys, .gameKey = 5, .defaultKeys = "",
     .doc = "keys that pause, besides P and D"},
};
// clang-format on

// The row of `key`; at compile time a key not in the table does not build.
constexpr const SettingRow& SettingRowOf(std::string_view key) {
  for (const SettingRow& row : kSettingRows) {
    if (row.key == key) return row;
  }
  throw "no such setting";
}

// A setting's default as a number (yes/no as 1/0).
constexpr double SettingDefault(std::string_view key) { return SettingRowOf(key).byDefault; }
constexpr int WholeSettingDefault(std::string_view key) { return static_cast<int>(SettingRowOf(key).byDefault); }

// The default keys of each game key, from the table.
KeyBindings DefaultKeyBindings();

// A key list as the file writes it: "Left Ctrl, Space".
std::string JoinedKeys(const std::vector<std::string>& keys);

// The docs' table of the settings (docs/settings.md), in Markdown.
std::string SettingsMarkdown();

}  // namespace vordix
