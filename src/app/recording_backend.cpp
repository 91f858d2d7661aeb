#include "app/recording_backend.h"

namespace vordix {

RecordingBackend::RecordingBackend(std::unique_ptr<Backend> inner, std::optional<float> seed)
    : inner_(std::move(inner)) {
  script_.seed = seed;
}

std::string RecordingBackend::PollKey(Platform& platform) {
  std::string key = inner_->PollKey(platform);
  RecordPoll(script_, key);
  return key;
}

std::string RecordingBackend::WaitKey(Platform& platform) {
  std::string key = inner_->WaitKey(platform);
  if (!key.empty()) RecordPoll(script_, key);
  return key;
}

void RecordingBackend::BusyWait(Platform& platform, long steps) { inner_->BusyWait(platform, steps); }

void RecordingBackend::PlayNote(Platform& platform, const Note& note) { inner_->PlayNote(platform, note); }

float RecordingBackend::SecondsSinceMidnight(Platform& platform) {
  const float seconds = inner_->SecondsSinceMidnight(platform);
  if (!script_.seed) script_.seed = seconds;
  return seconds;
}

}  // namespace vordix
