// What the page reports to the game, one number each (web_page.js names the
// same numbers):
// - a key pressed: a Unicode character typed, a control key
//   (code | kControlKey) or an extended key (scan code | kExtendedKey), with
//   kKeyRepeat when it is the browser's repeat of a held key;
// - the same number with kKeyUp when the key is let go;
// - a touch button (its TouchButton | kTouchButton), with kKeyUp when let go.
#pragma once

#include <string>

namespace vordix {

constexpr int kControlKey = 0x20000000;
constexpr int kExtendedKey = 0x10000000;
constexpr int kKeyRepeat = 0x08000000;
constexpr int kKeyUp = 0x04000000;
constexpr int kTouchButton = 0x02000000;

// The key the game reads for a queued number (flags left out): "" when the
// PC's keyboard has no such key (a character outside its code page).
std::string KeyOfQueuedNumber(int number);

// The buttons of a pad of the browser's standard layout that the game uses.
constexpr int kPadA = 0;
constexpr int kPadY = 3;
constexpr int kPadStart = 9;
constexpr int kPadUp = 12;
constexpr int kPadDown = 13;
constexpr int kPadLeft = 14;
constexpr int kPadRight = 15;

}  // namespace vordix
