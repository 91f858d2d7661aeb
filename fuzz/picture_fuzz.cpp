// Any bytes as a picture file: the decoder must return, or end the program
// with "Illegal function call", and never touch memory outside the file, the
// screen or its tables.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "picture/load_picture.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vordix::Platform platform(std::make_unique<vordix::HeadlessBackend>());
  platform.SetGraphicsMode();
  try {
    vordix::ShowPicture(platform, {data, size}, 0);
  } catch (const vordix::ProgramEnd& end) {
    if (end.message != "Illegal function call") std::abort();
  }
  return 0;
}
