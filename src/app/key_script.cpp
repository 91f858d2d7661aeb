#include "app/key_script.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "platform/code_page.h"
#include "platform/decimal.h"
#include "platform/keys.h"
#include "platform/whole_file.h"

namespace vordix {
namespace {

struct NamedKey {
  std::string_view name;
  std::string_view key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", keys::kEnter},         {"Esc", keys::kEsc},   {"Space", keys::kSpace},
    {"Backspace", keys::kBackspace}, {"Tab", keys::kTab},   {"Up", keys::kUp},
    {"Down", keys::kDown},           {"Left", keys::kLeft}, {"Right", keys::kRight},
};

// A count of 1 or more, decimal digits only.
bool ReadCount(std::string_view text, std::int64_t& count) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [stop, problem] = std::from_chars(text.data(), text.data() + text.size(), count);
  return problem == std::errc() && stop == text.data() + text.size() && count >= 1;
}

// The line as it may be shown in a one-line message.
std::string Shown(std::string_view line) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  for (std::size_t i = 0; i < line.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    shown += (c < 32 || c >= 127) ? '?' : static_cast<char>(c);
  }
  if (line.size() > kLongest) shown += "...";
  return shown;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// One key per character of a "type" line, as one entry: printable
// characters, Tab, and the PC's characters above 127 written in UTF-8.
bool ReadTypedText(std::string_view text, std::vector<ScriptEntry>& entries, std::string& why) {
  std::string codes;
  codes.reserve(text.size());
  while (!text.empty()) {
    const std::optional<char32_t> character = TakeUtf8(text);
    if (!character) {
      why = "the text is not UTF-8";
      return false;
    }
    std::optional<unsigned char> code = CodeOfCharacter(*character);
    if (*character == U'\t') code = '\t';
    if (!code) {
      why = "a character that has no key (U+" + std::to_string(static_cast<unsigned long>(*character)) + ")";
      return false;
    }
    codes += static_cast<char>(*code);
  }
  if (codes.empty()) return true;
  codes.shrink_to_fit();
  const auto count = static_cast<std::int64_t>(codes.size());
  entries.push_back({false, std::move(codes), count, true});
  return true;
}

// What a key line gives, or an empty key when it is none.
std::string KeyOfName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return std::string(named.key);
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return std::string(name);
  return {};
}

// A key script line for a key, or nothing when no line gives it.
std::optional<std::string> NameOfKey(const std::string& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return std::string(named.name);
  }
  if (key.size() == 1 && key[0] > ' ' && key[0] < 127 && key[0] != '#') return key;
  return std::nullopt;
}

}  // namespace

std::optional<KeyScript> ParseKeyScript(std::string_view text, std::string_view fileName, std::string& error) {
  KeyScript script;
  bool keySeen = false;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    auto fail = [&](const std::string& why) {
      error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    if (IsBlank(line) || line.front() == '#') continue;

    if (line.substr(0, 5) == "seed ") {
      float seed = 0;
      if (!ReadSingle(line.substr(5), seed)) return fail("\"" + Shown(line) + "\": the seed must be a decimal number");
      if (script.seed) return fail("a second seed line");
      if (keySeen) return fail("the seed line must come before the first key");
      script.seed = seed;
      continue;
    }
    if (line.substr(0, 5) == "wait ") {
      std::int64_t count = 0;
      if (!ReadCount(line.substr(5), count))
        return fail("\"" + Shown(line) + "\": wait needs a whole number of 1 or more");
      script.entries.push_back({true, {}, count});
      continue;
    }
    if (line.substr(0, 5) == "type ") {
      std::string why;
      if (!ReadTypedText(line.substr(5), script.entries, why)) return fail("\"" + Shown(line) + "\": " + why);
      keySeen = true;
      continue;
    }

    std::string_view name = line;
    std::int64_t count = 1;
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos) {
      name = line.substr(0, blank);
      if (!ReadCount(line.substr(blank + 1), count)) {
        return fail("\"" + Shown(line) + "\": a key may be followed only by a repeat count of 1 or more");
      }
    }
    std::string key = KeyOfName(name);
    if (key.empty()) return fail("\"" + Shown(line) + "\" is not a key script line");
    script.entries.push_back({false, std::move(key), count});
    keySeen = true;
  }
  return script;
}

std::optional<KeyScript> LoadKeyScript(const std::filesystem::path& file, std::string& error) {
  try {
    std::string text;
    std::string reason;
    if (ReadWholeFile(file, {kLargestKeyScript, "a key script", true}, text, reason) != WholeFileResult::kRead) {
      error = "cannot read the key script " + file.string() + ": " + reason;
      return std::nullopt;
    }
    return ParseKeyScript(text, file.string(), error);
  } catch (const std::bad_alloc&) {
    error = "cannot load the key script " + file.string() + ": not memory enough to hold it";
  } catch (const std::exception& failure) {
    error = "cannot load the key script " + file.string() + ": " + failure.what();
  }
  return std::nullopt;
}

namespace {

// The lines of `count` presses of one key.
void FormatKey(std::string& out, std::string_view key, std::int64_t count) {
  const std::optional<std::string> name = NameOfKey(std::string(key));
  if (name) {
    out += *name;
    if (count > 1) out += ' ' + std::to_string(count);
    out += '\n';
    return;
  }
  const auto code = key.size() == 1 ? static_cast<unsigned char>(key[0]) : 0;
  if (code == '#' || code >= 128) {
    for (std::int64_t i = 0; i < count; ++i) {
      out += "type ";
      out += CharacterOfCode(code);
      out += '\n';
    }
    return;
  }
  out += "# a key no line can give:";
  for (char c : key) out += ' ' + std::to_string(static_cast<int>(static_cast<unsigned char>(c)));
  out += "\nwait " + std::to_string(count) + '\n';
}

}  // namespace

std::string FormatKeyScript(const KeyScript& script) {
  std::string out = "# vordix key script\n";
  if (script.seed) out += "seed " + SingleText(*script.seed) + '\n';
  for (const ScriptEntry& entry : script.entries) {
    if (entry.wait) {
      out += "wait " + std::to_string(entry.count) + '\n';
    } else if (entry.typed) {
      const std::string_view rest =
          std::string_view(entry.key).substr(entry.key.size() - static_cast<std::size_t>(entry.count));
      for (char c : rest) FormatKey(out, std::string_view(&c, 1), 1);
    } else {
      FormatKey(out, entry.key, entry.count);
    }
  }
  return out;
}

void RecordPoll(KeyScript& script, const std::string& key) {
  const bool wait = key.empty();
  if (!script.entries.empty()) {
    ScriptEntry& last = script.entries.back();
    if (!last.typed && last.wait == wait && last.key == key && last.count < INT64_MAX) {
      ++last.count;
      return;
    }
  }
  script.entries.push_back({wait, key, 1});
}

}  // namespace vordix
