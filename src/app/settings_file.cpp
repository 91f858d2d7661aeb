#include "app/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include "platform/decimal.h"
#include "platform/window_settings.h"

namespace vordix {

const char* const kBindableKeyNames[kBindableKeys] = {"up", "down", "left", "right", "fire", "pause"};

namespace {

// The keys a game key can be put on, in the keyboard's own names. Enter and
// Esc stay the game's own, F1 and F9 to F12 the window's; the comma separates.
const char* const kKeyNames[] = {
    "A",         "B",        "C",        "D",        "E",         "F",          "G",          "H",           "I",
    "J",         "K",        "L",        "M",        "N",         "O",          "P",          "Q",           "R",
    "S",         "T",        "U",        "V",        "W",         "X",          "Y",          "Z",           "0",
    "1",         "2",        "3",        "4",        "5",         "6",          "7",          "8",           "9",
    "Up",        "Down",     "Left",     "Right",    "Space",     "Tab",        "Backspace",  "Insert",      "Delete",
    "Home",      "End",      "PageUp",   "PageDown", "Left Ctrl", "Right Ctrl", "Left Shift", "Right Shift", "Left Alt",
    "Right Alt", "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3",  "Keypad 4",   "Keypad 5",   "Keypad 6",    "Keypad 7",
    "Keypad 8",  "Keypad 9", "Keypad +", "Keypad -", "Keypad *",  "Keypad /",   "Keypad .",   "F2",          "F3",
    "F4",        "F5",       "F6",       "F7",       "F8",        ".",          "/",          ";",           "'",
    "[",         "]",        "\\",       "-",        "=",         "`"};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A value as it may be shown in a message: one line, printable, not long.
std::string Shown(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    shown += (c < 32 || c >= 127) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kLongest) shown += "...";
  return shown;
}

bool ReadWhole(std::string_view text, int low, int high, int& value) {
  int read = 0;
  const auto [stop, problem] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (problem != std::errc() || stop != text.data() + text.size() || text.empty() || read < low || read > high) {
    return false;
  }
  value = read;
  return true;
}

bool ReadYesNo(std::string_view text, bool& value) {
  for (const char* yes : {"yes", "true", "on", "1"}) {
    if (SameLetters(text, yes)) return value = true;
  }
  for (const char* no : {"no", "false", "off", "0"}) {
    if (SameLetters(text, no)) return !(value = false);
  }
  return false;
}

// How one key of the file takes its value; false (with `why`) when the value
// cannot be used.
struct SettingRule {
  std::string_view key;
  std::function<bool(PlayerSettings&, std::string_view, std::string& why)> read;
};

auto Whole(int PlayerSettings::*field, int low, int high) {
  return [field, low, high](PlayerSettings& s, std::string_view value, std::string& why) {
    why = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return ReadWhole(value, low, high, s.*field);
  };
}

auto YesNo(bool PlayerSettings::*field) {
  return [field](PlayerSettings& s, std::string_view value, std::string& why) {
    why = "yes or no";
    return ReadYesNo(value, s.*field);
  };
}

auto Keys(int which) {
  return [which](PlayerSettings& s, std::string_view value, std::string& why) {
    std::vector<std::string> keys;
    while (!value.empty()) {
      const std::size_t comma = value.find(',');
      std::string_view name = Trim(value.substr(0, comma));
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
      if (name.empty()) continue;
      std::string canonical;
      if (!KnownKeyName(name, canonical)) {
        why = "no key called \"" + Shown(name) + "\" can be bound (see docs/settings.md)";
        return false;
      }
      if (std::find(keys.begin(), keys.end(), canonical) == keys.end()) keys.push_back(canonical);
    }
    s.keys[static_cast<std::size_t>(which)] = keys;
    return true;
  };
}

const SettingRule kRules[] = {
    {"scale", Whole(&PlayerSettings::scale, 0, 16)},
    {"integer_scale", YesNo(&PlayerSettings::integerScale)},
    {"fullscreen", YesNo(&PlayerSettings::fullscreen)},
    {"volume", Whole(&PlayerSettings::volume, 0, 100)},
    {"mute", YesNo(&PlayerSettings::mute)},
    {"speed",
     [](PlayerSettings& s, std::string_view value, std::string& why) {
       why = "a number from 1 to 100000";
       const std::optional<double> read = NearestDouble(value);
       if (!read || !std::isfinite(*read) || *read < 1 || *read > 100000) return false;
       s.speed = *read;
       return true;
     }},
    {"key_repeat_delay", Whole(&PlayerSettings::keyRepeatDelay, 0, 2000)},
    {"key_repeat_rate", Whole(&PlayerSettings::keyRepeatRate, 1, 100)},
    {"key_up", Keys(0)},
    {"key_down", Keys(1)},
    {"key_left", Keys(2)},
    {"key_right", Keys(3)},
    {"key_fire", Keys(4)},
    {"key_pause", Keys(5)},
};

std::string Joined(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text;
}

}  // namespace

std::array<std::vector<std::string>, kBindableKeys> PlayerSettings::DefaultKeys() { return DefaultKeyBindings(); }

bool KnownKeyName(std::string_view name, std::string& canonical) {
  for (const char* known : kKeyNames) {
    if (SameLetters(name, known)) {
      canonical = known;
      return true;
    }
  }
  return false;
}

SettingsRead ParseSettings(std::string_view text) {
  SettingsRead read;
  std::vector<bool> seen(std::size(kRules), false);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      read.problems.push_back(where + "not a \"key = value\" line: \"" + Shown(line) + "\"");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    const auto rule =
        std::find_if(std::begin(kRules), std::end(kRules), [key](const SettingRule& r) { return r.key == key; });
    if (rule == std::end(kRules)) {
      read.problems.push_back(where + "no setting called \"" + Shown(key) + "\"");
      continue;
    }
    const auto index = static_cast<std::size_t>(rule - std::begin(kRules));
    if (seen[index]) {
      read.problems.push_back(where + std::string(key) + " is set a second time; the first is kept");
      continue;
    }
    PlayerSettings trial = read.settings;
    std::string why;
    if (!rule->read(trial, value, why)) {
      read.problems.push_back(where + std::string(key) + ": " + why + ", not \"" + Shown(value) +
                              "\"; the default is used");
      continue;
    }
    read.settings = trial;
    seen[index] = true;
  }
  // One keyboard key gives one game key.
  for (int a = 0; a < kBindableKeys; ++a) {
    for (int b = a + 1; b < kBindableKeys; ++b) {
      for (const std::string& key : read.settings.keys[static_cast<std::size_t>(b)]) {
        auto& first = read.settings.keys[static_cast<std::size_t>(a)];
        if (std::find(first.begin(), first.end(), key) == first.end()) continue;
        read.problems.push_back("key_" + std::string(kBindableKeyNames[b]) + ": " + key + " is already key_" +
                                kBindableKeyNames[a] + "; it stays that");
      }
      auto& second = read.settings.keys[static_cast<std::size_t>(b)];
      const auto& first = read.settings.keys[static_cast<std::size_t>(a)];
      second.erase(std::remove_if(second.begin(), second.end(),
                                  [&first](const std::string& k) {
                                    return std::find(first.begin(), first.end(), k) != first.end();
                                  }),
                   second.end());
    }
  }
  return read;
}

std::string FormatSettings(const PlayerSettings& s) {
  std::ostringstream out;
  const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
  out << "# vordix settings: written by the game when you change something in its\n"
         "# window; you may edit it (see docs/settings.md). Command-line options win\n"
         "# for their run.\n"
      << "\n# The window: size in steps of 320x240 (0 fits the desktop), whole-number\n"
         "# pixel blocks, full screen.\n"
      << "scale = " << s.scale << "\n"
      << "integer_scale = " << yesNo(s.integerScale) << "\n"
      << "fullscreen = " << yesNo(s.fullscreen) << "\n"
      << "\n# Sound: loudness 0..100 (F9 and F10 in the window), mute (F11).\n"
      << "volume = " << s.volume << "\n"
      << "mute = " << yesNo(s.mute) << "\n"
      << "\n# Passes of the game a second.\n"
      << "speed = " << DoubleText(s.speed) << "\n"
      << "\n# A held key repeats after this many milliseconds, this many times a second.\n"
      << "key_repeat_delay = " << s.keyRepeatDelay << "\n"
      << "key_repeat_rate = " << s.keyRepeatRate << "\n"
      << "\n# The keys that move, fire and pause, separated by commas.\n";
  for (int k = 0; k < kBindableKeys; ++k) {
    out << "key_" << kBindableKeyNames[k] << " = " << Joined(s.keys[static_cast<std::size_t>(k)]) << "\n";
  }
  return out.str();
}

std::filesystem::path SettingsPath(const std::string& configHome, const std::string& home) {
  if (!configHome.empty() && configHome[0] == '/') return std::filesystem::path(configHome) / "vordix" / "settings";
  if (!home.empty() && home[0] == '/') return std::filesystem::path(home) / ".config" / "vordix" / "settings";
  return {};
}

std::filesystem::path ThisProcessSettingsPath() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return SettingsPath(configHome != nullptr ? configHome : "", home != nullptr ? home : "");
}

SettingsRead LoadSettings(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // A settings file is small; more than this is not one.
  constexpr std::size_t kLargest = 64 * 1024;
  std::string text(kLargest + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kLargest) {
    SettingsRead read;
    read.problems.push_back("larger than a settings file can be (64 KB); the defaults are used");
    return read;
  }
  return ParseSettings(text);
}

bool SaveSettings(const std::filesystem::path& path, const PlayerSettings& settings, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  const fs::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatSettings(settings);
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      fs::remove(temporary, code);
      return false;
    }
  }
  fs::rename(temporary, path, code);
  if (code) {
    error = "cannot replace " + path.string() + ": " + code.message();
    fs::remove(temporary, code);
    return false;
  }
  return true;
}

}  // namespace vordix
