#include "platform/headless_backend.h"

#include <cstdint>
#include <cmath>

#include "platform/platform.h"
#include "platform/program_end.h"

namespace vordix {

HeadlessBackend::HeadlessBackend(std::vector<ScriptEntry> script) : script_(script.begin(), script.end()) {}

void HeadlessBackend::QueueKey(std::string key, std::int64_t count) {
  if (count > 0) script_.push_back({false, std::move(key), count});
}

void HeadlessBackend::QueueWait(std::int64_t polls) {
  if (polls > 0) script_.push_back({true, {}, polls});
}

void HeadlessBackend::QueueText(std::string_view text) {
  for (char c : text) QueueKey(std::string(1, c));
}

std::int64_t HeadlessBackend::Remaining() const {
  std::int64_t total = 0;
  for (const auto& entry : script_) {
    if (entry.count > INT64_MAX - total) return INT64_MAX;
    total += entry.count;
  }
  return total;
}

// When the script is used up the run ends as Esc would.
std::string HeadlessBackend::PollKey(Platform&) {
  ++polls;
  if (script_.empty()) EndProgram(0);
  ScriptEntry& entry = script_.front();
  std::string key = entry.wait ? std::string() : entry.key;
  if (--entry.count <= 0) script_.pop_front();
  return key;
}

std::string HeadlessBackend::WaitKey(Platform&) {
  while (!script_.empty() && script_.front().wait) script_.pop_front();
  if (script_.empty()) EndProgram(0);
  ScriptEntry& entry = script_.front();
  std::string key = entry.key;
  if (--entry.count <= 0) script_.pop_front();
  return key;
}

void HeadlessBackend::BusyWait(Platform&, long steps) { busySteps += steps; }

void HeadlessBackend::PlayNote(Platform&, const Note& note) {
  notes.push_back(note);
  if (soundLog != nullptr) {
    *soundLog << note.music << ' ' << note.frequency << ' ' << std::lround(TicksToMilliseconds(note.toneTicks)) << ' '
              << std::lround(TicksToMilliseconds(note.silenceTicks)) << '\n';
    soundLog->flush();
  }
}

// The virtual clock reads 0 at first and advances one tick (1/18.2 s) each
// time it is read, in hundredths of a second, going back to 0 at midnight.
float HeadlessBackend::SecondsSinceMidnight(Platform&) {
  constexpr long kTicksPerDay = 1572480;  // 86400 s x 18.2
  const double ticks = static_cast<double>(clockReads++ % kTicksPerDay);
  return static_cast<float>(std::round(ticks / 18.2 * 100.0) / 100.0);
}

}  // namespace vordix
