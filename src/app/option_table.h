// The one table of the port's command-line options: the parser reads it, and
// --help and the options table of docs/command_line.md and the README are
// made from it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace vordix {

struct OptionEntry {
  std::string_view name = {};       // "--keys"
  std::string_view shortName = {};  // "-h" for --help; empty: none
  std::string_view valueName = {};  // "FILE"; empty: the option takes no value
  // What --help says, one string a line; "{default}" stands for `defaultText`.
  std::vector<std::string_view> help = {};
  // The option's line in the docs' table of options.
  std::string doc = {};
  // The value the game uses when the option is not given; empty: none.
  std::string defaultText = {};
  // The key of the player's settings file that the option overrides for one
  // run; empty: none.
  std::string_view settingsKey = {};
  // Puts the value into the options; false when the value is not acceptable,
  // with what is needed in `why`.
  std::function<bool(Options&, const std::string& value, std::string& why)> apply = {};
  // The value's name in the message for a missing value, when it is not
  // `valueName`.
  std::string_view missingValueName = {};
};

// Every option, in the order --help lists them.
const std::vector<OptionEntry>& OptionTable();

// The option called `name` ("--keys", or a short name such as "-h"), or
// nothing.
const OptionEntry* FindOption(std::string_view name);

// The options part of --help: one line per line of help, the option and its
// value name in the first 24 columns.
std::string OptionsHelp();

// The options table of the docs, in Markdown.
std::string OptionsMarkdown();

}  // namespace vordix
