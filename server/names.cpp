/*
 * Converts names between UTF-8 and the game's one-byte codes, refusing a whole name at its first
 * bad character on the way in and checking nothing on the way out.
 */
#include "names.h"

#include "platform/code_page.h"

namespace vordix::world {

std::optional<std::string> NameCodes(std::string_view utf8, std::string& why) {
  std::string codes;
  while (!utf8.empty()) {
    const std::optional<char32_t> character = TakeUtf8(utf8);
    if (!character) {
      why = "the name is not UTF-8";
      return std::nullopt;
    }
    if (*character < 32 || *character == 127) {
      why = "the name holds a control character";
      return std::nullopt;
    }
    if (*character == U'<' || *character == U'>' || *character == U'&') {
      why = "the name holds a markup character (<, > or &)";
      return std::nullopt;
    }
    const std::optional<unsigned char> code = CodeOfCharacter(*character);
    // Tested again after the mapping, as a character beyond 127 could still map to a control code.
    if (!code || *code < 32 || *code == 127) {
      why = "the name holds a character the game cannot type";
      return std::nullopt;
    }
    // Counts codes, not UTF-8 bytes.
    if (codes.size() >= kLongestName) {
      why = "the name is longer than the game allows (255 characters)";
      return std::nullopt;
    }
    codes += static_cast<char>(*code);
  }
  return codes;
}

std::string NameText(std::string_view codes) {
  std::string text;
  // Where char is signed, code 200 would otherwise arrive negative.
  for (char c : codes) text += CharacterOfCode(static_cast<unsigned char>(c));
  return text;
}

}  // namespace vordix::world
