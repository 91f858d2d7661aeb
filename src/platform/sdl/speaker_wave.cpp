/*
 * Turns one note into samples: an edge-smoothed, faded square wave, then zeros. Render takes both
 * lengths through TakeSamples before it looks for a rest, so silent notes also move the fraction
 * shared in owed_ and the tune keeps its time. The volume is kept as an amplitude, which scales
 * each sample last.
 */
#include "platform/sdl/speaker_wave.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"

namespace vordix {
namespace {

// The loudest the speaker gets at --volume 100: a square wave is harsh, so
// full scale would be unpleasant.
constexpr float kLoudest = 0.25f;
constexpr double kFadeSeconds = 0.0015;

// The correction that rounds off one edge of the square wave.
double EdgeCorrection(double t, double dt) {
  // Right after an edge this climbs from -1 at t = 0 to 0 at t = dt, so a wave value of 1 starts
  // from 0, halfway up the jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double TicksToSeconds(int ticks) { return ticks * kSpeakerDivisor / kSpeakerClockHz; }

SpeakerWave::SpeakerWave(int sampleRate, int volume)
    : sampleRate_(sampleRate), amplitude_(kLoudest * static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f) {}

void SpeakerWave::SetVolume(int volume) {
  amplitude_ = kLoudest * static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

long SpeakerWave::TakeSamples(double seconds) {
  const double due = seconds * sampleRate_ + owed_;
  // With 100.6 due, 100 are given and 0.6 is carried; another 100.6 then gives 101.
  const long whole = static_cast<long>(std::floor(due));
  owed_ = due - static_cast<double>(whole);
  return whole;
}

std::vector<float> SpeakerWave::Render(const Note& note) {
  const long tone = TakeSamples(TicksToSeconds(note.toneTicks));
  const long silence = TakeSamples(TicksToSeconds(note.silenceTicks));
  std::vector<float> samples(static_cast<std::size_t>(std::max(0L, tone) + std::max(0L, silence)), 0.0f);
  const double dt = static_cast<double>(note.frequency) / sampleRate_;
  if (note.frequency <= 0 || dt >= 0.5 || amplitude_ == 0.0f) return samples;  // a rest, or beyond hearing
  // At 44100 samples a second this is 66 samples; the minimum of 1 keeps a tone's two end samples
  // at zero however short it is.
  const long fade = std::max(1L, std::min(static_cast<long>(kFadeSeconds * sampleRate_), tone / 2));
  double phase = 0.0;
  for (long i = 0; i < tone; ++i) {
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += EdgeCorrection(phase, dt);
    // The falling edge comes half a cycle later, hence the shifted phase and the minus.
    value -= EdgeCorrection(std::fmod(phase + 0.5, 1.0), dt);
    const long fromEdge = std::min(i, tone - 1 - i);
    const double envelope = fromEdge < fade ? static_cast<double>(fromEdge) / fade : 1.0;
    samples[static_cast<std::size_t>(i)] = static_cast<float>(value * envelope) * amplitude_;
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
  }
  return samples;
}

}  // namespace vordix
