// Hall-of-fame names on the wire: UTF-8 for people and JSON, the PC's
// character codes inside the game. A name is what the game's name entry can
// give: printable codes only (32..255 but 127), at most 255 of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vordix::world {

inline constexpr std::size_t kLongestName = 255;

// The game's character codes of a UTF-8 name, or nothing with the reason in
// `why` (not UTF-8, a control character, a character the PC has no code for,
// too long, or markup: '<', '>' and '&' are refused so that no page can ever
// take a name for HTML).
std::optional<std::string> NameCodes(std::string_view utf8, std::string& why);

// The UTF-8 text of a name in the game's character codes.
std::string NameText(std::string_view codes);

}  // namespace vordix::world
