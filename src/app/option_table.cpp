/*
 * Holds the option entries and derives everything from them: lookup by name, the reading of
 * values, the help text and the Markdown table. MakeTable builds the entries once, each with an
 * `apply` function made by a helper such as Ranged, Whole, Text or Flag. A parser finds an entry
 * with FindOption and calls `apply`, which checks the text and writes one field of Options, or
 * leaves the field alone and says in `why` what is needed. OptionsHelp and OptionsMarkdown walk
 * the same entries in table order and put each default in place of its mark.
 */
#include "app/option_table.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "app/world_answer.h"
#include "platform/decimal.h"
#include "platform/window_settings.h"

namespace vordix {
namespace {

// Reads the whole text as a decimal integer within low..high. The `stop == end` test refuses
// trailing characters: "16x" stops at the x. std::from_chars skips no leading blanks and takes no
// plus sign, and it reports a number too big for long long through `problem`. An out-of-range
// number is still stored in `value`, so callers may use it only after a true result.
bool ReadWhole(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && !text.empty() && value >= low && value <= high;
}

// A default as the docs write it: 500, not 500.000000.
std::string Number(double value) {
  // Whole values go through long long to lose their decimals, so they must fit that type. Any
  // other value keeps the six decimals of std::to_string: 0.5 becomes "0.500000".
  const double whole = std::floor(value);
  return whole == value ? std::to_string(static_cast<long long>(whole)) : std::to_string(value);
}

// A number from `low` (or above 0, when `low` is 0) to `high`.
auto Ranged(std::optional<double> Options::*field, double low, double high) {
  // The field pointer and the limits are captured by value because the returned function is kept
  // in the table long after Ranged has returned.
  return [field, low, high](Options& o, const std::string& value, std::string& why) {
    // The message is set before the value is read, so every refusal below already carries it.
    why =
        low > 0 ? "a number from " + Number(low) + " to " + Number(high) : "a number above 0, at most " + Number(high);
    const std::optional<double> read = NearestDouble(value);
    // The comparisons are written as what must hold and then negated, so a value that fails to
    // compare is refused too. The separate test against 0 matters when `low` is 0: "0" passes `>=
    // low` but is still refused, as the message promises.
    if (!read || !std::isfinite(*read) || !(*read >= low && *read > 0 && *read <= high)) return false;
    o.*field = *read;
    return true;
  };
}

// Makes the `apply` function for an integer option, with both limits included: for 1 to 16, "16"
// is stored and "17" is refused. The limits must fit an int, since the accepted number is narrowed
// to one.
auto Whole(std::optional<int> Options::*field, long long low, long long high) {
  return [field, low, high](Options& o, const std::string& value, std::string& why) {
    long long n = 0;
    why = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    // The number is read into a local first, so a refused value leaves the option as it was.
    if (!ReadWhole(value, low, high, n)) return false;
    o.*field = static_cast<int>(n);
    return true;
  };
}

// Makes the `apply` function for a file name. Only an empty value is refused, which is what
// `--keys=` gives; whether the file exists or can be opened is not looked at here.
auto Text(std::optional<std::string> Options::*field) {
  return [field](Options& o, const std::string& value, std::string& why) {
    if (value.empty()) {
      why = "a file name";
      return false;
    }
    o.*field = value;
    return true;
  };
}

// "on" or "off".
bool ReadSoundHolds(Options& o, const std::string& value, std::string& why) {
  why = "on or off";
  if (value != "on" && value != "off") return false;
  // Storing false for "off" still fills the optional, which keeps an explicit "off" apart from an
  // option that was not given.
  o.soundHolds = value == "on";
  return true;
}

// Makes the `apply` function for an option without a value. It ignores the value and cannot fail,
// so `why` stays untouched; repeating the option changes nothing.
auto Flag(bool Options::*field) {
  return [field](Options& o, const std::string&, std::string&) {
    o.*field = true;
    return true;
  };
}

// Accepts just the two board names, in lower case, and stores the word itself. A new board has to
// be added to both the test and the message.
bool ReadBoard(Options& o, const std::string& value, std::string& why) {
  why = "daily or open";
  if (value != "daily" && value != "open") return false;
  o.worldBoard = value;
  return true;
}

// Only a plain web address: the game talks to no other kind of place.
bool ReadServer(Options& o, const std::string& value, std::string& why) {
  why = "an http:// or https:// address";
  // rfind with position 0 can match only at the start, so this is a test for a prefix, and it is
  // case-sensitive.
  const bool web = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
  const std::size_t host = value.find("//") + 2;
  if (!web || value.size() <= host || value.find_first_of(" \t\r\n\"<>\\") != std::string::npos) return false;
  o.worldServer = value;
  return true;
}

// Reads the seed as a single-precision number into a local, so `o.seed` is set only when the whole
// read succeeds.
bool ReadSeed(Options& o, const std::string& value, std::string& why) {
  float seed = 0;
  if (!ReadSingle(value, seed)) {
    why = "a decimal number";
    return false;
  }
  o.seed = seed;
  return true;
}

// Builds the entries in the order the help and the docs show them. Designated initializers must
// follow the order of the members in OptionEntry, so `missingValueName` comes after `apply`. The
// names and help lines are views of string literals; `doc` and `defaultText` are strings because
// some are put together here from the limits and defaults. The same constants feed the docs and
// the range check of --speed, which keeps the two in step. An entry with an empty `valueName`
// pairs with Flag, and one with a `valueName` needs a function that reads the value.
std::vector<OptionEntry> MakeTable() {
  return {
      {.name = "--headless",
       .help = {"no window, no sound device, no waiting"},
       .doc = "no window, no sound device, no waiting",
       .apply = Flag(&Options::headless)},
      {.name = "--keys",
       .valueName = "FILE",
       .help = {"take every key from the key script FILE; in a window", "this replays a recording"},
       .doc = "every key from the key script FILE; in a window, a replay",
       .apply = Text(&Options::keysFile)},
      {.name = "--seed",
       .valueName = "S",
       .help = {"seed the random generator with S instead of the clock", "(overrides the seed line of a key script)"},
       .doc = "the random seed, a decimal number read as a single; overrides the script's `seed` line",
       .apply = ReadSeed},
      {.name = "--dump-state",
       .valueName = "FILE",
       .help = {"when the run ends, write the game state to FILE (JSON)"},
       .doc = "the game state as JSON when the run ends",
       .apply = Text(&Options::dumpStateFile)},
      {.name = "--screenshot",
       .valueName = "FILE",
       .help = {"when the run ends, write the screen to FILE (PNG)"},
       .doc = "the screen as a 320x200 PNG when the run ends",
       .apply = Text(&Options::screenshotFile)},
      {.name = "--sound-log",
       .valueName = "FILE",
       .help = {"append a line per note played: music string,", "frequency in Hz, tone and silence in milliseconds"},
       .doc = "appends `MUSIC FREQUENCY_HZ TONE_MS SILENCE_MS` per note (milliseconds rounded to whole numbers)",
       .apply = Text(&Options::soundLogFile)},
      {.name = "--record",
       .valueName = "FILE",
       .help = {"write the seed and every key read as a key script", "that replays the session"},
       .doc = "writes the seed and every poll as a key script that replays the session",
       .apply = Text(&Options::recordFile)},
      {.name = "--speed",
       .valueName = "N",
       .help = {"window: passes of the game per second (default {default})"},
       .doc = "window: passes per second (" + Number(kSlowestPassesPerSecond) + " to " +
              Number(kFastestPassesPerSecond) + "; default {default})",
       .defaultText = Number(kDefaultPassesPerSecond),
       .settingsKey = "speed",
       .apply = Ranged(&Options::passesPerSecond, kSlowestPassesPerSecond, kFastestPassesPerSecond),
       .missingValueName = "PASSES_PER_SECOND"},
      {.name = "--step",
       .valueName = "NANOSECONDS",
       .help = {"window: length of one step of the game's busy waits", "(default {default}: a banner shows for 1.5 s)"},
       .doc =
           "window: one busy-wait step (above 0, at most " + Number(kLongestStepNanoseconds) + "; default {default})",
       .defaultText = Number(kDefaultStepNanoseconds),
       .apply = Ranged(&Options::stepNanoseconds, 0, kLongestStepNanoseconds)},
      {.name = "--scale",
       .valueName = "N",
       .help = {"window: start at N times the screen's size (1..16)"},
       .doc = "window: starting size, 1 to 16 times the screen (default: fit the desktop)",
       .settingsKey = "scale",
       .apply = Whole(&Options::scale, 1, 16)},
      {.name = "--integer-scale",
       .help = {"window: scale by whole factors only"},
       .doc = "window: scale by whole steps only (crisp pixels, letterboxed)",
       .settingsKey = "integer_scale",
       .apply = Flag(&Options::integerScale)},
      {.name = "--fullscreen",
       .help = {"window: start full screen"},
       .doc = "window: start full screen",
       .settingsKey = "fullscreen",
       .apply = Flag(&Options::fullscreen)},
      {.name = "--volume",
       .valueName = "0..100",
       .help = {"window: loudness of the speaker (default {default})"},
       .doc = "window: the speaker's loudness (default {default})",
       .defaultText = std::to_string(kDefaultVolume),
       .settingsKey = "volume",
       .apply = Whole(&Options::volume, 0, 100)},
      {.name = "--sound-holds",
       .valueName = "on|off",
       .help = {"window: on, every sound effect holds the game for its",
                "length (default {default}); off, the note plays", "while the game goes on"},
       .doc = "window: `on`, every sound effect holds the game until its note has been heard (the default); `off`, "
              "the note plays while the game goes on (rules and recordings are the same either way)",
       .defaultText = "on",
       .settingsKey = "sound_holds",
       .apply = ReadSoundHolds},
      {.name = "--world",
       .valueName = "BOARD",
       .help = {"play one game for the world table's BOARD (daily or", "open) and send it to be checked"},
       .doc = "play one game for the world table's board (`daily` or `open`) and send it; see docs/world-play.md",
       .apply = ReadBoard},
      {.name = "--world-server",
       .valueName = "URL",
       .help = {"the world table's address", "(default {default})"},
       .doc = "the world table's address (default {default})",
       .defaultText = std::string(kDefaultWorldServer),
       .apply = ReadServer},
      {.name = "--world-send",
       .valueName = "FILE",
       .help = {"send the recording FILE to the world table (the board",
                "of --world, else open); it is taken only when it was", "played from a seed the table gave"},
       .doc = "send a recording (`--record`) to the board of `--world` (else `open`); taken only when played from a "
              "seed the table gave",
       .apply = Text(&Options::worldSendFile)},
      {.name = "--blank-table",
       .help = {"play one game from an empty hall of fame, in a folder",
                "of its own (as the world table checks a run); a world",
                "recording replays with --keys FILE --blank-table"},
       .doc = "one game from an empty hall of fame in a folder of its own (the player's table is left alone), as the "
              "world table replays a run",
       .apply = Flag(&Options::blankTable)},
      {.name = "--help",
       .shortName = "-h",
       .help = {"this text"},
       .doc = "the options, the keys and the files; exit 0",
       .apply = Flag(&Options::help)},
      {.name = "--version",
       .help = {"the game's name and version"},
       .doc = "the game's name and version; exit 0",
       .apply = Flag(&Options::version)},
  };
}

// Puts the default in place of the first mark; text without a mark comes back unchanged. With
// "on", "length (default {default}); off" becomes "length (default on); off". An entry that uses
// the mark needs a `defaultText`, or the mark is replaced by nothing.
std::string WithDefault(std::string_view text, const std::string& defaultText) {
  std::string out(text);
  const std::string_view mark = "{default}";
  const std::size_t at = out.find(mark);
  if (at != std::string::npos) out.replace(at, mark.size(), defaultText);
  return out;
}

// Puts together the left-hand part of an option's line: "-h, --help" for an entry with a short
// name, "--keys FILE" for one with a value.
std::string Usage(const OptionEntry& entry) {
  std::string usage = entry.shortName.empty() ? "" : std::string(entry.shortName) + ", ";
  usage += entry.name;
  if (!entry.valueName.empty()) usage += " " + std::string(entry.valueName);
  return usage;
}

}  // namespace

const std::vector<OptionEntry>& OptionTable() {
  // Built at the first call and never changed afterwards, so references and the pointers from
  // FindOption stay good while the program runs.
  static const std::vector<OptionEntry> table = MakeTable();
  return table;
}

const OptionEntry* FindOption(std::string_view name) {
  for (const OptionEntry& entry : OptionTable()) {
    // Names must match exactly; a shortened "--key" finds nothing. The check for an empty
    // `shortName` keeps an empty `name` from matching the entries that have no short form.
    if (entry.name == name || (!entry.shortName.empty() && entry.shortName == name)) return &entry;
  }
  return nullptr;
}

std::string OptionsHelp() {
  // Width of the option part, without the two blanks of indentation in front of it.
  constexpr std::size_t kColumn = 24;
  std::string text;
  for (const OptionEntry& entry : OptionTable()) {
    std::string first = Usage(entry);
    // An entry appears only through its help lines, so one with an empty `help` would be left out
    // of the text.
    for (std::size_t line = 0; line < entry.help.size(); ++line) {
      std::string left = "  " + (line == 0 ? first : std::string());
      // Pads to 26 characters, the indentation plus the column. "--keys FILE" takes 13 with its
      // indentation and gets 13 blanks; a left part of 26 or more still gets one blank before the
      // text. Later lines of an entry start from the indentation alone, so their text lines up
      // under the first.
      left.resize(std::max(left.size() + 1, kColumn + 2), ' ');
      text += left + WithDefault(entry.help[line], entry.defaultText) + "\n";
    }
  }
  return text;
}

std::string OptionsMarkdown() {
  std::string text = "| option | meaning |\n|---|---|\n";
  for (const OptionEntry& entry : OptionTable()) {
    // A bar in a cell (`on|off`) is written \| so that it does not end the cell.
    std::string usage;
    // Turns "on|off" into "on\|off". Only the usage is treated this way: `doc` goes into its cell
    // as it stands and must not contain a bar.
    for (const char c : Usage(entry)) usage += c == '|' ? std::string("\\|") : std::string(1, c);
    text += "| `" + usage + "` | " + WithDefault(entry.doc, entry.defaultText);
    // For --speed this adds "; over `speed` of the settings file" to the meaning.
    if (!entry.settingsKey.empty()) text += "; over `" + std::string(entry.settingsKey) + "` of the settings file";
    text += " |\n";
  }
  return text;
}

}  // namespace vordix
