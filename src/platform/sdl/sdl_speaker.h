// The speaker on the sound device. The game's timing never depends on the
// device: the backend waits out each note by the clock, the device only
// sounds it. Without a device the game plays silently.
#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/sdl/speaker_wave.h"

namespace vordix {

struct Note;

class SdlSpeaker {
 public:
  // Opens the default sound device; on failure `warning` says why and every
  // note is silent.
  SdlSpeaker(int volume, std::string& warning);
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  bool HasDevice() const { return device_ != 0; }
  // Hands the note's samples to the device and returns at once.
  void Sound(const Note& note);
  // The loudness of the notes from now on, 0..100.
  void SetVolume(int volume);

 private:
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<SpeakerWave> wave_;
};

}  // namespace vordix
