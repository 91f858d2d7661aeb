/*
 * Reads the arguments in one pass against the shared option table: each option's entry says
 * whether it takes a value, and its `apply` checks and stores it. Other arguments become the
 * command tail, joined once the loop is done. The first bad argument ends the pass with a message
 * and no options.
 */
#include "app/parse_options.h"

#include <string_view>

#include "app/option_table.h"

namespace vordix {
namespace {

// Option names and values come from the command line: keep the message on
// one line and readable whatever bytes they hold.
std::string Shown(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    shown += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kLongest) shown += "...";
  return shown;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  std::vector<std::string_view> words;
  bool optionsOver = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only a known two-character name counts as a short option: "-h" does, while an unlisted "-x"
    // stays a word of the command tail.
    const bool shortOption = argument.size() == 2 && argument[0] == '-' && FindOption(argument) != nullptr;
    if (optionsOver || (argument.rfind("--", 0) != 0 && !shortOption)) {
      words.push_back(argument);
      continue;
    }
    if (argument == "--") {  // everything after it belongs to the command tail
      optionsOver = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const OptionEntry* rule = FindOption(name);
    if (rule == nullptr) {
      error = "unknown option " + Shown(name) + " (see --help)";
      return std::nullopt;
    }
    std::string value;
    if (rule->valueName.empty()) {
      if (equals != std::string::npos) {
        error = std::string(name) + " takes no value";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      // The value may be empty or hold further equals signs, since only the first one separates it
      // from the name.
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
      value = arguments[++i];
    } else {
      // For --speed the message names PASSES_PER_SECOND, where the help shows just N.
      error = std::string(name) + " needs a value: " + std::string(name) + " " +
              std::string(rule->missingValueName.empty() ? rule->valueName : rule->missingValueName);
      return std::nullopt;
    }
    std::string why;
    if (!rule->apply(options, value, why)) {
      error = "bad value \"" + Shown(value) + "\" for " + std::string(name) + ": " + why + " is needed";
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The blank goes between words only, so the tail has none in front or behind of its own.
    if (i > 0) options.commandTail += ' ';
    options.commandTail += words[i];
  }
  return options;
}

}  // namespace vordix
