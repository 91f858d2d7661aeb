// The keys the page queues for the game, as one number each: a Unicode
// character typed, a control key (code | kControlKey) or an extended key
// (scan code | kExtendedKey).
#pragma once

#include <string>

namespace vordix {

constexpr int kControlKey = 0x20000000;
constexpr int kExtendedKey = 0x10000000;

// The key the game reads for a queued number: "" when the PC's keyboard has
// no such key (a character outside its code page).
std::string KeyOfQueuedNumber(int number);

}  // namespace vordix

// For the page's name field: the PC's character code of a Unicode character,
// or -1 when the PC's keyboard cannot type it.
extern "C" int vordix_web_code_of(int character);
