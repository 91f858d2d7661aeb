// Until the screenshot writer is part of the build: F12 says it cannot save.
#include "app/png_writer.h"

namespace vordix {

__attribute__((weak)) bool WriteScreenPng(const std::string&, const std::array<std::uint8_t, 64000>&,
                                          const std::array<std::uint8_t, 768>&, std::string& error) {
  error = "screenshots are not part of this build";
  return false;
}

}  // namespace vordix
