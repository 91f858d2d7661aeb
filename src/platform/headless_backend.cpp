#include "platform/headless_backend.h"

#include <cmath>
#include <cstdio>

#include "platform/platform.h"
#include "platform/program_end.h"

namespace vordix {

std::string HeadlessBackend::PollKey(Platform& platform, PollKind) {
  ++polls;
  return platform.keyBuffer.Pop();
}

std::string HeadlessBackend::WaitKey(Platform& platform) {
  if (platform.keyBuffer.Empty()) EndProgram(0);
  return platform.keyBuffer.Pop();
}

void HeadlessBackend::BusyWait(Platform&, long steps) { busySteps += steps; }

void HeadlessBackend::PlayNote(Platform&, const Note& note) { notes.push_back(note); }

// The virtual clock reads 0 at first and advances one tick (1/18.2 s) each
// time it is read, in hundredths of a second, going back to 0 at midnight.
float HeadlessBackend::SecondsSinceMidnight(Platform&) {
  constexpr std::int64_t kTicksPerDay = 1572480;  // 86400 s x 18.2
  const double ticks = static_cast<double>(clockReads++ % kTicksPerDay);
  return static_cast<float>(std::round(ticks / 18.2 * 100.0) / 100.0);
}

}  // namespace vordix

namespace vordix {

void HeadlessBackend::Waiting(Platform&, std::string_view note) {
  if (!note.empty() && !waitTold_) {
    std::fprintf(stderr, "vordix: %.*s\n", static_cast<int>(note.size()), note.data());
    std::fflush(stderr);
  }
  waitTold_ = !note.empty();
}

}  // namespace vordix
