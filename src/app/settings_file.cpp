/*
 * Turns the player's settings into text and back, and moves that text between memory and disk.
 * Loading reads a small regular file whole and parses it line by line, where a bad line adds a
 * problem and the other lines still count. Reading and writing both go by the rows of
 * kSettingRows, whose kind decides how a value is read and written and which member of
 * PlayerSettings it belongs to. Saving checks the folder and the old file first, then hands the
 * formatted text to WriteWholeFile.
 */
#include "app/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/decimal.h"
#include "platform/file_save.h"
#include "platform/window_settings.h"

namespace vordix {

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

// Folds only the letters A to Z, so the result does not depend on the locale.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The carriage return is taken off because lines are split at the newline alone, which leaves one
// at the end of each line of a CRLF file. The result is a view into the caller's text.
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
    // Works byte by byte, so a two-byte UTF-8 letter shows as two question marks.
    shown += (c < 32 || c >= 127) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kLongest) shown += "...";
  return shown;
}

// Takes the text only when all of it is one number in the range, and leaves `value` alone
// otherwise. std::from_chars skips no spaces and takes no plus sign; with "50%" it stops at the
// percent sign, short of the end, so the text is refused.
bool ReadWhole(std::string_view text, int low, int high, int& value) {
  int read = 0;
  const auto [stop, problem] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (problem != std::errc() || stop != text.data() + text.size() || text.empty() || read < low || read > high) {
    return false;
  }
  value = read;
  return true;
}

// Returns whether the word was understood, not what it said: `value = true` stores and returns
// true at once, while `!(value = false)` stores false and still returns true.
bool ReadYesNo(std::string_view text, bool& value) {
  for (const char* yes : {"yes", "true", "on", "1"}) {
    if (SameLetters(text, yes)) return value = true;
  }
  for (const char* no : {"no", "false", "off", "0"}) {
    if (SameLetters(text, no)) return !(value = false);
  }
  return false;
}

// A number of the table as a message writes it: 100000, not 100000.000000.
std::string Plain(double value) { return std::to_string(static_cast<long long>(value)); }

// Collects the names between commas in their usual spelling and in the order given. Empty pieces
// and repeats are passed over, so "a,,left ctrl,A" gives A and Left Ctrl. An empty value succeeds
// with no keys, while one unknown name fails the whole value.
bool ReadKeys(std::string_view value, std::vector<std::string>& keys, std::string& why) {
  keys.clear();
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    std::string_view name = Trim(value.substr(0, comma));
    // Without another comma the rest becomes empty, which ends the loop after this name.
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    if (name.empty()) continue;
    std::string canonical;
    if (!KnownKeyName(name, canonical)) {
      why = "no key called \"" + Shown(name) + "\" can be bound (see docs/settings.md)";
      return false;
    }
    if (std::find(keys.begin(), keys.end(), canonical) == keys.end()) keys.push_back(canonical);
  }
  return true;
}

// Puts the value of the row's key into the settings; false (with `why`)
// when the value cannot be used.
bool ReadValue(const SettingRow& row, std::string_view value, PlayerSettings& s, std::string& why) {
  switch (row.kind) {
    case SettingKind::kWhole:
      // The reason is filled in before reading, so it is set on success too; it means something
      // only when false is returned.
      why = "a whole number from " + Plain(row.low) + " to " + Plain(row.high);
      return ReadWhole(value, static_cast<int>(row.low), static_cast<int>(row.high), s.*row.whole);
    case SettingKind::kYesNo: why = "yes or no"; return ReadYesNo(value, s.*row.yesNo);
    case SettingKind::kNumber: {
      why = "a number from " + Plain(row.low) + " to " + Plain(row.high);
      const std::optional<double> read = NearestDouble(value);
      // The isfinite test is needed for NaN, which compares false with both limits and would
      // otherwise pass as in range.
      if (!read || !std::isfinite(*read) || *read < row.low || *read > row.high) return false;
      s.*row.number = *read;
      return true;
    }
    case SettingKind::kKeys: {
      // Read into a local list, because ReadKeys empties its target before it can fail.
      std::vector<std::string> keys;
      if (!ReadKeys(value, keys, why)) return false;
      s.keys[static_cast<std::size_t>(row.gameKey)] = keys;
      return true;
    }
  }
  return false;
}

// The value of the row's key as the file writes it.
std::string WrittenValue(const SettingRow& row, const PlayerSettings& s) {
  // Each kind must be written in a form that ReadValue takes back, or a saved file would report
  // problems at the next start.
  switch (row.kind) {
    case SettingKind::kWhole: return std::to_string(s.*row.whole);
    case SettingKind::kYesNo: return s.*row.yesNo ? "yes" : "no";
    case SettingKind::kNumber: return DoubleText(s.*row.number);
    case SettingKind::kKeys: return JoinedKeys(s.keys[static_cast<std::size_t>(row.gameKey)]);
  }
  return {};
}

// The key of the file for a game key: "key_fire".
std::string_view GameKeyName(int gameKey) {
  for (const SettingRow& row : kSettingRows) {
    if (row.kind == SettingKind::kKeys && row.gameKey == gameKey) return row.key;
  }
  return {};
}

}  // namespace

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
  // Some editors start a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // substr stops at the end of the text, so a text shorter than the mark is compared without
  // reading past it.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<bool> seen(std::size(kSettingRows), false);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++number;
    const std::string_view line = Trim(raw);
    // Only a # at the start makes a comment. Further along it belongs to the value, so "volume =
    // 30 # low" is not read as 30.
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    // Splits at the first equals sign, so the value may hold one itself: "key_fire = =" binds the
    // = key.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      read.problems.push_back(where + "not a \"key = value\" line: \"" + Shown(line) + "\"");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    // Setting names must match exactly, case included, unlike key names and yes or no.
    const auto rule = std::find_if(std::begin(kSettingRows), std::end(kSettingRows),
                                   [key](const SettingRow& r) { return r.key == key; });
    if (rule == std::end(kSettingRows)) {
      read.problems.push_back(where + "no setting called \"" + Shown(key) + "\"");
      continue;
    }
    const auto index = static_cast<std::size_t>(rule - std::begin(kSettingRows));
    if (seen[index]) {
      read.problems.push_back(where + std::string(key) + " is set a second time; the first is kept");
      continue;
    }
    // The value goes into a copy that replaces the settings only when the whole line is good.
    PlayerSettings trial = read.settings;
    std::string why;
    if (!ReadValue(*rule, value, trial, why)) {
      read.problems.push_back(where + std::string(key) + ": " + why + ", not \"" + Shown(value) +
                              "\"; the default is used");
      continue;
    }
    read.settings = trial;
    // Marked only after a value was accepted, so a bad line does not block a later good one: 500
    // and then 30 for the volume gives one problem and a volume of 30.
    seen[index] = true;
  }
  // One keyboard key gives one game key.
  for (int a = 0; a < kBindableKeys; ++a) {
    // The game key with the lower number keeps a shared key. Defaults take part, so a key set in
    // the file can clash with the default of a game key the file never names. By the time a game
    // key serves as the first of a pair, it has already been compared with all lower ones, so its
    // list is final.
    for (int b = a + 1; b < kBindableKeys; ++b) {
      for (const std::string& key : read.settings.keys[static_cast<std::size_t>(b)]) {
        auto& first = read.settings.keys[static_cast<std::size_t>(a)];
        if (std::find(first.begin(), first.end(), key) == first.end()) continue;
        read.problems.push_back(std::string(GameKeyName(b)) + ": " + key + " is already " +
                                std::string(GameKeyName(a)) + "; it stays that");
      }
      // Removed after the loop above, not inside it, since erasing from the list being walked
      // would break the iteration.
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
  std::string text =
      "# vordix settings: written by the game when you change something in its\n"
      "# window; you may edit it (see docs/settings.md). Command-line options win\n"
      "# for their run.\n";
  for (const SettingRow& row : kSettingRows) {
    if (!row.comment.empty()) {
      text += "\n# ";
      // Each line break in a row's comment starts a new # line; otherwise the rest would be parsed
      // as a setting.
      for (const char c : row.comment) text += c == '\n' ? std::string("\n# ") : std::string(1, c);
      text += "\n";
    }
    text += std::string(row.key) + " = " + WrittenValue(row, s) + "\n";
  }
  return text;
}

// A relative folder is passed over: "conf" with the home "/home/p" gives
// /home/p/.config/vordix/settings. The empty path means there is no place for a settings file.
std::filesystem::path SettingsPath(const std::string& configHome, const std::string& home) {
  if (!configHome.empty() && configHome[0] == '/') return std::filesystem::path(configHome) / "vordix" / "settings";
  if (!home.empty() && home[0] == '/') return std::filesystem::path(home) / ".config" / "vordix" / "settings";
  return {};
}

std::filesystem::path ThisProcessSettingsPath() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // getenv returns null for an unset variable, and a std::string must not be made from null.
  return SettingsPath(configHome != nullptr ? configHome : "", home != nullptr ? home : "");
}

SettingsRead LoadSettings(const std::filesystem::path& path) {
  SettingsRead read;
  // Every failure returns through here, with the settings still at their defaults and the flag set
  // that tells the caller not to save over the file.
  const auto unreadable = [&read](const std::string& why, const std::string& shortWhy) {
    read.problems.push_back(why + "; the defaults are used, and the file is not written over");
    read.unreadable = true;
    read.unreadableReason = shortWhy;
    return read;
  };
  const auto refused = [&unreadable](int error) {
    return unreadable(std::string("cannot be read: ") + std::strerror(error), std::strerror(error));
  };
  // Not blocking: a pipe given as the file would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file is an ordinary first start. With another error the file may well exist,
    // so it counts as unreadable.
    if (errno == ENOENT) return read;
    return refused(errno);
  }
  struct stat file {};
  // Checks the open descriptor rather than the path, so the answer is about the very file that is
  // read below.
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    ::close(fd);
    return unreadable("not a regular file", "not a regular file");
  }
  // A settings file is small; more than this is not one.
  constexpr std::size_t kLargest = 64 * 1024;
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read broken off by a signal has failed at nothing and is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept before close, which may change errno.
      const int error = errno;
      ::close(fd);
      return refused(error);
    }
    if (n == 0) break;
    text.append(block, static_cast<std::size_t>(n));
    // Checked after each block, so memory stays bounded whatever size the file has: at most 65536
    // + 4096 = 69632 bytes. A file of exactly 65536 bytes is still accepted.
    if (text.size() > kLargest) {
      ::close(fd);
      return unreadable("larger than a settings file can be (64 KB)", "larger than 64 KB");
    }
  }
  ::close(fd);
  return ParseSettings(text);
}

bool SaveSettings(const std::filesystem::path& path, const PlayerSettings& settings, std::string& error,
                  std::string* note) {
  // Fills both messages and returns false, so each failing step can return its result directly.
  const auto failed = [&](const std::string& line, const std::string& shortLine) {
    error = line;
    if (note != nullptr) *note = shortLine;
    return false;
  };
  // What the system refused, in two lines for the window.
  const auto refused = [](const std::string& why) { return "Not saved: cannot write settings\n" + why; };
  std::error_code code;
  const std::filesystem::path folder = path.parent_path();
  std::error_code there;
  // create_directories also returns false when the folder already exists, so false alone is no
  // failure. It takes an error code as well, and no folder found there afterwards.
  if (!folder.empty() && !std::filesystem::create_directories(folder, code) && code &&
      !std::filesystem::is_directory(folder, there)) {
    // The folder's own reason, not the missing file's that would follow.
    return failed("cannot make the folder " + folder.string() + " for the settings: " + code.message(),
                  refused(code.message()));
  }
  struct stat old {};
  // stat follows links, so the checks apply to the file a link points to. When stat fails, as for
  // a file not made yet, the write below goes ahead and reports its own error.
  if (::stat(path.c_str(), &old) == 0) {
    // What the player made read-only, or something that is not a file, is
    // left as it is (even for a user whom the system would let write it).
    if (!S_ISREG(old.st_mode))
      return failed(path.string() + " is not a regular file; it is not written", "Not saved: settings is not a file");
    // Refused only when nobody has write permission: mode 0444 stops here, 0644 goes on.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      return failed(path.string() + " is read-only; it is not written over", "Not saved: settings file is read-only");
    }
  }
  int reason = 0;
  // WriteWholeFile gives the terminal line in `error` and the error number in `reason`, from which
  // the window's note is made.
  if (!WriteWholeFile(path, FormatSettings(settings), error, &reason))
    return failed(error, refused(std::strerror(reason)));
  return true;
}

}  // namespace vordix
