/*
 * Appends one line per event to a log file chosen when the object is built. The file pointer is
 * the on/off switch: it stays null when the variable is unset or empty or the file cannot be
 * opened, and the event methods then write nothing.
 */
#include "platform/sdl/frame_trace.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace vordix {
long long FrameTrace::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

FrameTrace::FrameTrace() {
  const char* name = std::getenv("VORDIX_TRACE_FRAMES");
  if (name == nullptr || *name == '\0') return;
  file_ = std::fopen(name, "w");
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOLBF, 0);  // readable while the game runs
}

FrameTrace::~FrameTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

void FrameTrace::Period(double seconds) {
  if (file_ != nullptr) std::fprintf(file_, "period %.9f\n", seconds);
}

void FrameTrace::Frame(bool presented, const unsigned char* screen, int size) {
  if (file_ == nullptr) return;
  // Taken before the pixels are counted, so the count does not delay the logged time. With no
  // picture presented, `screen` is not read.
  const long long now = Now();
  const long lit =
      presented ? static_cast<long>(std::count_if(screen, screen + size, [](unsigned char c) { return c != 0; })) : 0;
  std::fprintf(file_, "frame %lld %d %ld\n", now, presented ? 1 : 0, lit);
}

void FrameTrace::Held(long long start) {
  if (file_ != nullptr) std::fprintf(file_, "hold %lld %lld\n", start, Now());
}

void FrameTrace::Key() {
  if (file_ == nullptr) return;
  std::fprintf(file_, "key %lld\n", Now());
}

}  // namespace vordix
