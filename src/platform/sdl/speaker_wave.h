// The PC speaker as samples: a square wave swinging evenly around zero (no DC
// offset to thump when it starts or stops), its edges smoothed against
// aliasing, faded in and out over a millisecond and a half so that notes
// start and end without a click.
#pragma once

#include <vector>

namespace vordix {

struct Note;

class SpeakerWave {
 public:
  // `volume` 0..100.
  SpeakerWave(int sampleRate, int volume);

  // The samples of one note: the tone, then its silence. Sample counts carry
  // their fractions from note to note, so long tunes keep their time.
  std::vector<float> Render(const Note& note);

  // The loudness of the notes rendered from now on, 0..100.
  void SetVolume(int volume);
  int sampleRate() const { return sampleRate_; }
  float amplitude() const { return amplitude_; }

 private:
  long TakeSamples(double seconds);
  int sampleRate_;
  float amplitude_;
  double owed_ = 0;  // samples due but not yet given, below one
};

// Seconds of a number of ticks of the speaker's timer.
double TicksToSeconds(int ticks);

}  // namespace vordix
