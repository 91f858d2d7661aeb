// Any music string plays without a crash; every note it gives is audible
// and lasts a sensible time, and length and octave stay in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless_backend.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_unique<vordix::HeadlessBackend>();
  vordix::HeadlessBackend& notes = *backend;
  vordix::Platform p(std::move(backend));
  p.PlayNotes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (p.noteLength < 1 || p.noteLength > 64 || p.octave < 0 || p.octave > 6) std::abort();
  if (notes.notes.size() > size) std::abort();
  for (const vordix::Note& note : notes.notes) {
    if (note.frequency < 30 || note.frequency > 9000) std::abort();
    if (note.toneTicks < 15 || note.toneTicks > 1050 || note.silenceTicks < 1 || note.silenceTicks > 150) std::abort();
  }
  return 0;
}
