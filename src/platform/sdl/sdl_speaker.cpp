#include "platform/sdl/sdl_speaker.h"

#include <vector>

#include "platform/backend.h"
#include "platform/sdl/quiet_errors.h"

namespace vordix {
namespace {

constexpr int kSampleRate = 48000;
// More than this much sound waiting means the device runs behind the clock;
// what waits is dropped so that sound and game stay together.
constexpr double kMostQueuedSeconds = 0.25;

}  // namespace

SdlSpeaker::SdlSpeaker(int volume, std::string& warning) {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  {
    // The sound libraries below SDL write their own complaints when there is
    // no device; the one warning of ours says it all.
    QuietErrors quiet;
    // Without a device the sound subsystem stays up until SDL shuts down at
    // the end: closing it waits up to a tenth of a second for a thread of
    // the sound library.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (device_ == 0) {
    warning = std::string("no sound device (") + SDL_GetError() + "); playing silently";
    return;
  }
  wave_ = std::make_unique<SpeakerWave>(kSampleRate, volume);
  SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::SetVolume(int volume) {
  if (wave_) wave_->SetVolume(volume);
}

void SdlSpeaker::Sound(const Note& note) {
  if (device_ == 0) return;
  const std::vector<float> samples = wave_->Render(note);
  if (samples.empty()) return;
  const Uint32 queued = SDL_GetQueuedAudioSize(device_);
  if (queued > kMostQueuedSeconds * kSampleRate * sizeof(float)) SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
}

}  // namespace vordix
