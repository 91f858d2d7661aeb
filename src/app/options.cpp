/*
 * Turns the command-line arguments into an Options value by a list of rules. ParseOptions goes
 * through the arguments from left to right, looks up each option with FindRule, fetches its value
 * and hands it to the rule's `apply`, which checks it and fills one field. Arguments that are not
 * options are collected and joined into the command tail at the end. The first problem stops the
 * work with a message in `error` and no options.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/decimal.h"

namespace vordix {
namespace {

// How one option takes its value; `apply` returns false when the value is
// not acceptable, with the reason in `why`.
struct OptionRule {
  std::string_view name;
  std::string_view valueName;  // empty: the option takes no value
  // Called only after the value has been fetched; for an option without a value the string is
  // empty.
  std::function<bool(Options&, const std::string&, std::string& why)> apply;
};

// The text must be used up completely and the number lie within both limits. `value` may be
// overwritten even when the result is false.
bool ReadWhole(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && !text.empty() && value >= low && value <= high;
}

// Refuses zero, negative numbers, infinities and text that is no number; `value` is written only
// on success.
bool ReadPositive(const std::string& text, double& value) {
  const std::optional<double> read = NearestDouble(text);
  if (!read || !std::isfinite(*read) || !(*read > 0)) return false;
  value = *read;
  return true;
}

// The field pointer is captured by value, since the returned function outlives this call inside
// the rules.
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

auto Flag(bool Options::*field) {
  return [field](Options& o, const std::string&, std::string&) {
    o.*field = true;
    return true;
  };
}

// The second member decides how ParseOptions treats an option: with "" a value is an error, with
// any other text a value is required, and that text names it in the message.
const OptionRule kRules[] = {
    {"--headless", "", Flag(&Options::headless)},
    {"--help", "", Flag(&Options::help)},
    {"--version", "", Flag(&Options::version)},
    {"--keys", "FILE", Text(&Options::keysFile)},
    {"--seed", "S",
     [](Options& o, const std::string& value, std::string& why) {
       float seed = 0;
       if (!ReadSingle(value, seed)) {
         why = "a decimal number";
         return false;
       }
       o.seed = seed;
       return true;
     }},
    {"--dump-state", "FILE", Text(&Options::dumpStateFile)},
    {"--screenshot", "FILE", Text(&Options::screenshotFile)},
    {"--sound-log", "FILE", Text(&Options::soundLogFile)},
    {"--record", "FILE", Text(&Options::recordFile)},
    {"--speed", "PASSES_PER_SECOND",
     [](Options& o, const std::string& value, std::string& why) {
       why = "a number above 0";
       return ReadPositive(value, o.passesPerSecond);
     }},
    {"--step", "NANOSECONDS",
     [](Options& o, const std::string& value, std::string& why) {
       why = "a number above 0";
       return ReadPositive(value, o.stepNanoseconds);
     }},
    {"--scale", "N",
     [](Options& o, const std::string& value, std::string& why) {
       long long n = 0;
       why = "a whole number from 1 to 16";
       // Both limits are included, so the narrowing to int below cannot change the number.
       if (!ReadWhole(value, 1, 16, n)) return false;
       o.scale = static_cast<int>(n);
       return true;
     }},
    {"--integer-scale", "", Flag(&Options::integerScale)},
    {"--fullscreen", "", Flag(&Options::fullscreen)},
    {"--volume", "0..100",
     [](Options& o, const std::string& value, std::string& why) {
       long long n = 0;
       why = "a whole number from 0 to 100";
       if (!ReadWhole(value, 0, 100, n)) return false;
       o.volume = static_cast<int>(n);
       return true;
     }},
};

const OptionRule* FindRule(std::string_view name) {
  for (const OptionRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// Option names and values come from the command line: keep the message on
// one line and readable whatever bytes they hold.
std::string Shown(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  std::string shown;
  // Counts bytes, not characters: a text of 60 bytes is shown in full, one of 61 loses its last
  // byte and gets the dots.
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    // Without the cast, bytes above 127 could be negative where char is signed and would be taken
    // for control characters; they are kept as they are.
    const auto c = static_cast<unsigned char>(text[i]);
    shown += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kLongest) shown += "...";
  return shown;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  // Views into `arguments`, which outlives them; they are joined after the loop.
  std::vector<std::string_view> words;
  bool optionsOver = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only a leading "--" marks an option, so a word with a single dash goes to the command tail.
    if (optionsOver || argument.rfind("--", 0) != 0) {
      words.push_back(argument);
      continue;
    }
    if (argument == "--") {  // everything after it belongs to the command tail
      optionsOver = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    // Without an equals sign the position is npos and the name is the whole argument.
    // "--volume=40" gives the name "--volume" and the value "40".
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const OptionRule* rule = FindRule(name);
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
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
      // The increment steps over the value, so the loop does not read it again as a word. A value
      // that itself starts with "--" has to be joined with an equals sign.
      value = arguments[++i];
    } else {
      error = std::string(name) + " needs a value: " + std::string(name) + " " + std::string(rule->valueName);
      return std::nullopt;
    }
    std::string why;
    // Options are applied as they are met, so when one is repeated the later value replaces the
    // earlier.
    if (!rule->apply(options, value, why)) {
      error = "bad value \"" + Shown(value) + "\" for " + std::string(name) + ": " + why + " is needed";
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) options.commandTail += ' ';
    options.commandTail += words[i];
  }
  return options;
}

}  // namespace vordix
