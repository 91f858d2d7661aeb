/*
 * Plays music strings on a test game and compares the notes its backend recorded with expected
 * frequencies and lengths in ticks. A helper empties the record, plays one string and gives back
 * what was added. The note length and octave live in the platform and outlast a string, so the
 * table takes a new game per row while a later test keeps one game to see them carried over.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace vordix {
namespace {

struct Played {
  int frequency, toneTicks, silenceTicks;
  bool operator==(const Played&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Played& p) {
    return out << p.frequency << " Hz " << p.toneTicks << "+" << p.silenceTicks;
  }
};

std::vector<Played> Play(testing::TestGame& t, const std::string& music) {
  t.backend().notes.clear();
  t.platform().PlayNotes(music);
  std::vector<Played> played;
  for (const Note& note : t.backend().notes) {
    EXPECT_EQ(note.music, music);
    played.push_back({note.frequency, note.toneTicks, note.silenceTicks});
  }
  return played;
}

struct MusicCase {
  const char* music;
  std::vector<Played> notes;
};

// Each string starts from the default length 4 and octave 4.
TEST(PlayNotes, PlaysTheTable) {
  // The lengths fit 800 units to a whole note, seven eighths sound and one eighth silence, at one
  // and a half ticks a unit, rounded down at each step: L24 is 33 units, 28 and 4 of them, so 42
  // and 6 ticks.
  const MusicCase cases[] = {
      {"L24O1C", {{131, 42, 6}}},
      {"L24O2C", {{262, 42, 6}}},
      {"L24O3C", {{523, 42, 6}}},
      {"L24O4C", {{1047, 42, 6}}},
      {"O0C O5C O6C", {{65, 262, 37}, {2093, 262, 37}, {4186, 262, 37}}},
      {"C", {{1047, 262, 37}}},                          // L4: 200 units, 175 sound, 25 silent
      {"L1C L64C", {{1047, 1050, 150}, {1047, 15, 1}}},  // 800 units; 12 units
      {"ABCDEFG",
       {{1760, 262, 37},
        {1976, 262, 37},
        {1047, 262, 37},
        {1175, 262, 37},
        {1319, 262, 37},
        {1397, 262, 37},
        {1568, 262, 37}}},
      {"C#C+D-C-", {{1109, 262, 37}, {1109, 262, 37}, {1109, 262, 37}, {988, 262, 37}}},
      {"l24o1c", {{131, 42, 6}}},
      {"L0C L65C L99999999999C", {{1047, 262, 37}, {1047, 262, 37}, {1047, 262, 37}}},
      {"O7C O-1C O", {{1047, 262, 37}, {1047, 262, 37}}},
      {"T120 P4 MN >< N5 X 12 #", {}},
      {"", {}},
      {"L24 O1 C", {{131, 42, 6}}},
  };
  for (const MusicCase& c : cases) {
    testing::TestGame t;
    EXPECT_EQ(Play(t, c.music), c.notes) << c.music;
  }
}

TEST(PlayNotes, LengthAndOctaveStaySetForLaterStrings) {
  testing::TestGame t;
  EXPECT_EQ(t.platform().noteLength, 4);
  EXPECT_EQ(t.platform().octave, 4);
  Play(t, "L24O1C");
  EXPECT_EQ(t.platform().noteLength, 24);
  EXPECT_EQ(t.platform().octave, 1);
  // With the defaults, E would be 1319 Hz for 262 and 37 ticks.
  EXPECT_EQ(Play(t, "E"), (std::vector<Played>{{165, 42, 6}}));
}

TEST(PlayNotes, TicksOfTheSpeakerTimerInMilliseconds) {
  EXPECT_NEAR(TicksToMilliseconds(42), 72.09, 0.01);
  EXPECT_NEAR(TicksToMilliseconds(6), 10.30, 0.01);
  EXPECT_EQ(TicksToMilliseconds(0), 0.0);
}

}  // namespace
}  // namespace vordix
