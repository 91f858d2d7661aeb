/*
 * Converts between one-byte character codes and Unicode in both directions: codes below 128 stand
 * for themselves, and one table serves the rest. CodeOfCharacter searches that table,
 * CharacterOfCode indexes it and encodes the entry as UTF-8, and TakeUtf8 decodes text one
 * character at a time, its result being what CodeOfCharacter accepts. No state is kept between
 * calls.
 */
#include "platform/code_page.h"

#include <array>

namespace vordix {
namespace {

// Codes 128..255.
constexpr std::array<char16_t, 128> kHighHalf = {
    0xc7,   0xfc,   0xe9,   0xe2,   0xe4,   0xe0,   0xe5,   0xe7,   0xea,   0xeb,   0xe8,   0xef,   0xee,
    0xec,   0xc4,   0xc5,   0xc9,   0xe6,   0xc6,   0xf4,   0xf6,   0xf2,   0xfb,   0xf9,   0xff,   0xd6,
    0xdc,   0xa2,   0xa3,   0xa5,   0x20a7, 0x192,  0xe1,   0xed,   0xf3,   0xfa,   0xf1,   0xd1,   0xaa,
    0xba,   0xbf,   0x2310, 0xac,   0xbd,   0xbc,   0xa1,   0xab,   0xbb,   0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510, 0x2514,
    0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b, 0x256a, 0x2518, 0x250c,
    0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x3b1,  0xdf,   0x393,  0x3c0,  0x3a3,  0x3c3,  0xb5,   0x3c4,
    0x3a6,  0x398,  0x3a9,  0x3b4,  0x221e, 0x3c6,  0x3b5,  0x2229, 0x2261, 0xb1,   0x2265, 0x2264, 0x2320,
    0x2321, 0xf7,   0x2248, 0xb0,   0x2219, 0xb7,   0x221a, 0x207f, 0xb2,   0x25a0, 0xa0};

// Three bytes are enough, because the values come from codes below 128 or from the table, whose
// largest entry is 0x25a0. For example, 0xe9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<unsigned char> CodeOfCharacter(char32_t character) {
  if (character >= 32 && character <= 126) return static_cast<unsigned char>(character);
  // Characters 0 to 31 and 127 are not in the table either, so they end in nothing. 0xe9 is found
  // at index 2 and gives 130.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == character) return static_cast<unsigned char>(128 + i);
  }
  return std::nullopt;
}

std::string CharacterOfCode(unsigned char code) {
  std::string text;
  AppendUtf8(text, code < 128 ? char32_t{code} : char32_t{kHighHalf[code - 128]});
  return text;
}

std::optional<char32_t> TakeUtf8(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const auto first = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  // The smallest value that needs this many bytes; C0 80 would decode to 0, below 0x80, and is
  // refused.
  char32_t lowest = 0;
  if (first < 0x80) {
    text.remove_prefix(1);
    return first;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2, value = first & 0x1F, lowest = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, value = first & 0x0F, lowest = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, value = first & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  // The view moves only after every check has passed, so a caller that loops has to step over a
  // bad byte itself.
  text.remove_prefix(length);
  return value;
}

}  // namespace vordix
