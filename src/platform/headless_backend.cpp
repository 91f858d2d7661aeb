#include "platform/headless_backend.h"

#include <cmath>

#include "platform/platform.h"
#include "platform/program_end.h"

namespace vordix {

HeadlessBackend::HeadlessBackend(std::vector<ScriptEntry> script) : script_(script.begin(), script.end()) {}

void HeadlessBackend::QueueKey(std::string key, long count) {
  if (count > 0) script_.push_back({false, std::move(key), count});
}

void HeadlessBackend::QueueWait(long polls) {
  if (polls > 0) script_.push_back({true, {}, polls});
}

void HeadlessBackend::QueueText(std::string_view text) {
  for (char c : text) QueueKey(std::string(1, c));
}

long HeadlessBackend::Remaining() const {
  long total = 0;
  for (const auto& entry : script_) total += entry.count;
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

// The virtual clock reads 0 at first and advances one tick each time it is
// read.
float HeadlessBackend::SecondsSinceMidnight(Platform&) {
  const double ticks = static_cast<double>(clockReads++);
  return static_cast<float>(std::round(ticks / 18.2 * 100.0) / 100.0);
}

}  // namespace vordix
