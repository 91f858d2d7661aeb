// The speaker's music strings: "L" n sets the note length to 1/n of a whole
// note (1..64), "O" n the octave (0..6), and a letter A to G plays a note,
// raised by a following "#" or "+" and lowered by "-". Blanks, other commands
// and numbers out of range are passed over. The tempo is 120 quarter notes a
// minute; a note sounds for 7/8 of its length and is silent for the rest.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/platform.h"

namespace vordix {
namespace {

constexpr double kTimerHz = kSpeakerClockHz / kSpeakerDivisor;
constexpr int kTempo = 120;

// The number at `at`, saturating instead of overflowing; -1 when there is
// no digit there.
int ReadNumber(std::string_view music, std::size_t& at) {
  if (at >= music.size() || !std::isdigit(static_cast<unsigned char>(music[at]))) return -1;
  int value = 0;
  while (at < music.size() && std::isdigit(static_cast<unsigned char>(music[at]))) {
    value = std::min(value * 10 + (music[at] - '0'), 1000);
    ++at;
  }
  return value;
}

// Semitones above C of the note letters A to G.
constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

// C of octave n has 4186 / 2^(6 - n) Hz; the other notes are equal-tempered
// steps from it. Rounded to whole hertz at the end (O4 C 1047, O4 A 1760).
int Frequency(int octave, int semitones) {
  const double c = 4186.0 / std::pow(2.0, 6 - octave);
  return static_cast<int>(std::lround(c * std::pow(2.0, semitones / 12.0)));
}

}  // namespace

double TicksToMilliseconds(int ticks) { return ticks * 1000.0 / kTimerHz; }

void Platform::PlayNotes(std::string_view music) {
  std::size_t at = 0;
  while (at < music.size()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(music[at++])));
    if (command == 'L') {
      const int n = ReadNumber(music, at);
      if (n >= 1 && n <= 64) noteLength = n;
    } else if (command == 'O') {
      const int n = ReadNumber(music, at);
      if (n >= 0 && n <= 6) octave = n;
    } else if (command >= 'A' && command <= 'G') {
      int semitones = kSemitones[command - 'A'];
      if (at < music.size() && (music[at] == '#' || music[at] == '+')) {
        ++semitones;
        ++at;
      } else if (at < music.size() && music[at] == '-') {
        --semitones;
        ++at;
      }
      const int units = 96000 / (kTempo * noteLength);
      const int toneUnits = units * 7 / 8;
      const int silenceUnits = units / 8;
      backend_->PlayNote(
          *this, Note{std::string(music), Frequency(octave, semitones), toneUnits * 3 / 2, silenceUnits * 3 / 2});
    }
  }
}

}  // namespace vordix
