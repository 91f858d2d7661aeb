#include "platform/sdl/sdl_speaker.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/quiet_errors.h"

namespace vordix {
namespace {

constexpr int kSampleRate = 48000;
// Samples the device takes at a time. The device's thread wakes once for
// each: 2048 is 43 ms, about as late after its picture as a sound comes on
// most desktops, and a quarter of the wakes of 512 (in play, with a shot
// every few tenths of a second, the device stays open, and with 512 its
// thread cost half as much as the rest of the game).
constexpr int kDeviceSamples = 2048;
// More than this much sound waiting means the device runs behind the clock;
// what waits is dropped so that sound and game stay together.
constexpr double kMostQueuedSeconds = 0.25;

}  // namespace

SdlSpeaker::SdlSpeaker(int volume)
    : volume_(std::clamp(volume, 0, 100)), wave_(std::make_unique<SpeakerWave>(kSampleRate, volume_)) {}

SdlSpeaker::~SdlSpeaker() {
  Close();
  // Without a device the sound subsystem stays up until SDL shuts down at
  // the end: closing it waits up to a tenth of a second for a thread of the
  // sound library.
  if (subsystem_ && !failed_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSpeaker::Open(std::string& warning) {
  if (device_ != 0) return true;
  if (failed_) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceSamples;
  SDL_AudioSpec have{};
  {
    // The sound libraries below SDL write their own complaints when there is
    // no device; the one warning of ours says it all.
    QuietErrors quiet;
    if (!subsystem_) subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (device_ == 0) {
    failed_ = true;
    warning = std::string("no sound device (") + SDL_GetError() + "); playing silently";
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSpeaker::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlSpeaker::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  wave_->SetVolume(volume_);
}

void SdlSpeaker::Sound(const Note& note, std::string& warning) {
  // The wave keeps its count of samples even for notes not heard.
  const std::vector<float> samples = wave_->Render(note);
  if (samples.empty() || volume_ == 0) return;
  // A rest opens nothing; while the device is open it keeps the notes apart.
  if (note.frequency <= 0 && device_ == 0) return;
  if (!Open(warning)) return;
  const Uint32 bytesPerSecond = kSampleRate * sizeof(float);
  Uint32 queued = SDL_GetQueuedAudioSize(device_);
  if (queued > kMostQueuedSeconds * bytesPerSecond) {
    SDL_ClearQueuedAudio(device_);
    queued = 0;
  }
  const auto bytes = static_cast<Uint32>(samples.size() * sizeof(float));
  SDL_QueueAudio(device_, samples.data(), bytes);
  quietFrom_ =
      Clock::now() + std::chrono::microseconds(static_cast<long long>(queued + bytes) * 1000000 / bytesPerSecond);
}

void SdlSpeaker::CloseWhenQuiet(Clock::time_point now) {
  if (device_ != 0 && now >= quietFrom_ + kLinger) Close();
}

}  // namespace vordix
