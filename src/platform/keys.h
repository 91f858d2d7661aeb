// The keys as the game reads them from the keyboard: one character, or code
// 0 followed by the scan code of an extended key such as an arrow.
#pragma once

#include <string_view>

namespace vordix::keys {

inline constexpr std::string_view kEnter{"\r"};
inline constexpr std::string_view kEsc{"\x1b"};
inline constexpr std::string_view kSpace{" "};
inline constexpr std::string_view kBackspace{"\b"};
inline constexpr std::string_view kTab{"\t"};
inline constexpr std::string_view kUp{"\0H", 2};
inline constexpr std::string_view kDown{"\0P", 2};
inline constexpr std::string_view kLeft{"\0K", 2};
inline constexpr std::string_view kRight{"\0M", 2};

}  // namespace vordix::keys
