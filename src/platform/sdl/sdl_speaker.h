// The speaker on the sound device. The game's timing never depends on the
// device: the backend waits out each note by the clock, the device only
// sounds it. The device is open only while there is sound to play: it opens
// for the first note that can be heard and closes once its sound has played
// out and a short while has passed without another, so that a silent game
// (NOSOUND, muted, or between tunes) keeps no device and no sound thread.
// Without a device the game plays silently.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/sdl/speaker_wave.h"

namespace vordix {

struct Note;

class SdlSpeaker {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the device stays open after its last sound has played.
  static constexpr Clock::duration kLinger = std::chrono::seconds(1);

  explicit SdlSpeaker(int volume);
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  bool HasDevice() const { return device_ != 0; }
  // Hands the note's samples to the device (opening it when it is closed and
  // the note can be heard) and returns at once. When the default device
  // cannot be opened, `warning` says why, once; every note is silent after.
  void Sound(const Note& note, std::string& warning);
  // Closes the device when its sound has played and kLinger has passed since.
  void CloseWhenQuiet(Clock::time_point now = Clock::now());
  // The loudness of the notes from now on, 0..100 (0 sounds nothing).
  void SetVolume(int volume);

 private:
  bool Open(std::string& warning);
  void Close();

  int volume_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;         // SDL's sound subsystem is up
  bool failed_ = false;            // no device could be opened: never asked again
  Clock::time_point quietFrom_{};  // when the sound handed over has played
  std::unique_ptr<SpeakerWave> wave_;
};

}  // namespace vordix
