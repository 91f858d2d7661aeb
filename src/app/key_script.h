// Key scripts: the keys of a whole session as a text file, one entry a line.
//
//   # a comment            blank lines and lines starting with '#' are ignored
//   seed 45296.55          the random seed (at most once, before the first key)
//   wait 120               120 polls that read no key
//   type Ada               one key per character of the rest of the line
//   Enter                  Enter, Esc, Space, Backspace, Tab, Up, Down, Left, Right
//   P                      one printable character
//   Right 5                a key line may end with a repeat count
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vordix {

// One entry of a key script: a key given `count` times, or `count` polls
// that read no key.
//
// A `type` line is one entry however long it is (`typed`): `key` holds its
// key codes, one byte per key, of which the last `count` are still to come.
// Counts are 64-bit on every machine (a wait may be 9223372036854775807).
struct ScriptEntry {
  bool wait = false;
  std::string key;
  std::int64_t count = 1;
  bool typed = false;
};

// The key the entry gives next: its key, or the next key of a typed run.
inline std::string_view NextKey(const ScriptEntry& entry) {
  if (!entry.typed) return entry.key;
  return std::string_view(entry.key).substr(entry.key.size() - static_cast<std::size_t>(entry.count), 1);
}

struct KeyScript {
  std::optional<float> seed;
  std::vector<ScriptEntry> entries;
};

// Reads a script. On the first bad line returns nothing and sets `error` to
// a one-line message naming `fileName` and the line number.
std::optional<KeyScript> ParseKeyScript(std::string_view text, std::string_view fileName, std::string& error);

// The longest key script: a recording grows by about 1.5 MB an hour of play
// with a key held down all the while (a line for each repeat and one for the
// wait after it), so this holds more than a day and a half of it.
constexpr std::uintmax_t kLargestKeyScript = 64u << 20;

// Reads the script in a file (or a pipe or a device: /dev/stdin). A file
// that cannot be read, that is larger than kLargestKeyScript (a pipe or a
// device is read no further than that), or that there is not memory enough
// to hold is an error too, with the system's reason.
std::optional<KeyScript> LoadKeyScript(const std::filesystem::path& file, std::string& error);

// The text of a script that gives exactly these entries and this seed.
// Keys that no script line can give are kept as polls that read nothing,
// with a comment saying so.
std::string FormatKeyScript(const KeyScript& script);

// Adds what one poll read to a script being recorded ("" is a poll that
// read no key), merging it with the entry before when it is the same.
void RecordPoll(KeyScript& script, const std::string& key);

}  // namespace vordix
