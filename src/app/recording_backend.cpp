/*
 * Passes each service on to the wrapped backend and notes the keys and the seed in `script_`, and
 * in `live_` too when there is one. Services that may end the program run through Completing,
 * which flushes the live file and lets the exception go on.
 */
#include "app/recording_backend.h"

#include "platform/platform.h"
#include "platform/program_end.h"

namespace vordix {

template <typename Service>
auto RecordingBackend::Completing(Service service) -> decltype(service()) {
  try {
    return service();
  } catch (const ProgramEnd&) {
    if (live_) live_->Flush();
    throw;
  }
}

RecordingBackend::RecordingBackend(std::unique_ptr<Backend> inner, std::optional<float> seed,
                                   std::unique_ptr<KeyRecorder> live)
    : WrappedBackend(std::move(inner)), live_(std::move(live)) {
  if (seed) NoteSeed(*seed);
}

void RecordingBackend::NoteSeed(float seed) {
  // The first seed wins; later clock readings are ignored.
  if (script_.seed) return;
  script_.seed = seed;
  if (live_) live_->Seed(seed);
}

void RecordingBackend::Record(const std::string& key) {
  RecordPoll(script_, key);
  if (live_) live_->Poll(key);
}

std::string RecordingBackend::PollKey(Platform& platform, PollKind kind) {
  // Noted before the poll, so the seed is kept even if the poll ends the program.
  if (platform.fixedSeed) NoteSeed(*platform.fixedSeed);
  std::string key = Completing([&] { return WrappedBackend::PollKey(platform, kind); });
  Record(key);
  return key;
}

std::string RecordingBackend::WaitKey(Platform& platform) {
  if (platform.fixedSeed) NoteSeed(*platform.fixedSeed);
  std::string key = Completing([&] { return WrappedBackend::WaitKey(platform); });
  // Unlike PollKey, an empty result is not recorded here.
  if (!key.empty()) Record(key);
  return key;
}

void RecordingBackend::BusyWait(Platform& platform, long steps) {
  Completing([&] { WrappedBackend::BusyWait(platform, steps); });
}

void RecordingBackend::PlayNote(Platform& platform, const Note& note) {
  Completing([&] { WrappedBackend::PlayNote(platform, note); });
}

void RecordingBackend::Flush(Platform& platform) {
  // The recording is flushed before the wrapped backend gets its turn.
  if (live_) live_->Flush();
  WrappedBackend::Flush(platform);
}

float RecordingBackend::SecondsSinceMidnight(Platform& platform) {
  const float seconds = Completing([&] { return WrappedBackend::SecondsSinceMidnight(platform); });
  NoteSeed(seconds);
  return seconds;
}

}  // namespace vordix
