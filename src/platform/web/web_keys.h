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

enum PageInputBits : int {
  kControlKey = 0x20000000,
  kExtendedKey = 0x10000000,
  kKeyRepeat = 0x08000000,
  kKeyUp = 0x04000000,
  kTouchButton = 0x02000000,
};

// The key the game reads for a queued number (flags left out): "" when the
// PC's keyboard has no such key (a character outside its code page).
std::string KeyOfQueuedNumber(int number);

// The buttons of a pad of the browser's standard layout that the game uses,
// by their place in it.
enum StandardPadButton : int {
  kPadA = 0,
  kPadB = 1,
  kPadY = 3,
  kPadStart = 9,
  kPadUp = 12,
  kPadDown,
  kPadLeft,
  kPadRight
};

}  // namespace vordix

// For the page's name field: the PC's character code of a Unicode character,
// or -1 when the PC's keyboard cannot type it.
extern "C" int vordix_web_code_of(int character);
