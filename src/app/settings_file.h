// The player's settings that stick from one run to the next: a small text
// file of `key = value` lines in $XDG_CONFIG_HOME/vordix/settings, read and
// written by the table of settings (platform/settings_table.h; every key in
// docs/settings.md). It is read at start; the window writes it
// again when the player changes something there (full screen, the window's
// size, the volume, mute). Options on the command line win for their run
// and are not written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_table.h"

namespace vordix {

// What reading a settings file found.
struct SettingsRead {
  PlayerSettings settings;
  // One line for each line that could not be used (its setting keeps its
  // default), naming the line: "line 3: volume: a whole number from 0 to 100".
  std::vector<std::string> problems;
  // The file is there but could not be read (no permission, not a regular
  // file, too large): it must not be written over.
  bool unreadable = false;
  // Why it could not be read, short enough for the window: the system's
  // reason ("Permission denied"), "not a regular file" or "larger than 64 KB".
  std::string unreadableReason;
};

// Reads settings text. Lines: `key = value`; blank lines and lines starting
// with `#` are passed over.
SettingsRead ParseSettings(std::string_view text);
// The text of the settings, every key with a comment, read back the same.
std::string FormatSettings(const PlayerSettings& settings);

// $XDG_CONFIG_HOME/vordix/settings, else ~/.config/vordix/settings; "" when
// neither variable gives an absolute folder.
std::filesystem::path SettingsPath(const std::string& configHome, const std::string& home);
std::filesystem::path ThisProcessSettingsPath();

// Reads the file; a missing file gives the defaults and no problem. A file
// that cannot be read, or is not a regular file (a pipe would never end), is
// a problem and gives the defaults.
SettingsRead LoadSettings(const std::filesystem::path& path);
// Writes the file whole through the game's one whole-file writer (the folder
// made if need be; links followed, so a linked file is written where it
// lies; the old file replaced only once the new one is complete). A file
// that is read-only or not a regular file is left alone. False with `error`
// (a line for the terminal, naming the file) and `note` (two short lines for
// the window) set on failure; both give the reason (the system's, where it
// refused).
bool SaveSettings(const std::filesystem::path& path, const PlayerSettings& settings, std::string& error,
                  std::string* note = nullptr);

// True when the name is one a key can be bound to (case aside); `canonical`
// gets its usual spelling ("left ctrl" gives "Left Ctrl").
bool KnownKeyName(std::string_view name, std::string& canonical);

}  // namespace vordix
