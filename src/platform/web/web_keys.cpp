/*
 * Turns the page's numbers into key strings for the game or codes for the page, both looking
 * characters up through CodeOfCharacter.
 */
#include "platform/web/web_keys.h"

#include <emscripten.h>

#include <optional>

#include "platform/code_page.h"

namespace vordix {

std::string KeyOfQueuedNumber(int number) {
  // With these flags cleared, a key's press, repeat and release all give the same string.
  number &= ~(kKeyRepeat | kKeyUp);
  // Two bytes, zero first, then the scan code.
  if ((number & kExtendedKey) != 0) return std::string{'\0', static_cast<char>(number & 0xFF)};
  if ((number & kControlKey) != 0) return std::string(1, static_cast<char>(number & 0xFF));
  if (number < 0) return {};
  const std::optional<unsigned char> code = CodeOfCharacter(static_cast<char32_t>(number));
  return code ? std::string(1, static_cast<char>(*code)) : std::string();
}

}  // namespace vordix

extern "C" EMSCRIPTEN_KEEPALIVE int vordix_web_code_of(int character) {
  if (character < 0) return -1;
  const std::optional<unsigned char> code = vordix::CodeOfCharacter(static_cast<char32_t>(character));
  return code ? *code : -1;
}
