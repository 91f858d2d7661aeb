// The PC's character set: the 256 character codes the keyboard and the
// screen use, and the Unicode characters they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vordix {

// The character code of a Unicode character: 32..126 as in ASCII, 128..255
// by the PC's table. Nothing for characters the PC cannot show.
std::optional<unsigned char> CodeOfCharacter(char32_t character);

// The UTF-8 text of a character code of 128..255 (and 32..126).
std::string CharacterOfCode(unsigned char code);

// Takes the next UTF-8 character off the front of `text`. Nothing (and
// `text` untouched) when the bytes there are not well-formed UTF-8.
std::optional<char32_t> TakeUtf8(std::string_view& text);

}  // namespace vordix
