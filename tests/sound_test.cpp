// The four sound effects and when they keep silent.
#include <gtest/gtest.h>

#include "sound/play_effect.h"
#include "support/test_game.h"

namespace vordix::testing {
namespace {

// Each case starts a fresh game, so whatever Music() holds came from this one call. Comparing the
// whole list also catches a second note. Names must match byte for byte: other case, a stray space
// or a missing letter gives silence.
TEST(PlayEffect, EachNamePlaysItsNoteAndNothingElsePlays) {
  struct Case {
    const char* name;
    const char* music;  // nullptr: nothing
  };
  const Case cases[] = {
      {"Atış", "L24O1C"}, {"Vurulma", "L24O2C"}, {"Patlama", "L24O4C"},   {"Kalp", "L24O3C"},   {"Atis", nullptr},
      {"Atış ", nullptr}, {" Kalp", nullptr},    {"kalp", nullptr},       {"VURULMA", nullptr}, {"Patlam", nullptr},
      {"", nullptr},      {"AtıŞ", nullptr},     {"At\x8D\x9F", nullptr},  // the old single-byte spelling is not ours
  };
  for (const Case& c : cases) {
    TestGame t;
    PlayEffect(t.game(), c.name);
    EXPECT_EQ(t.Music(), c.music ? std::vector<std::string>{c.music} : std::vector<std::string>{}) << c.name;
  }
}

// One game plays all four, so notes pile up in call order and notes[i] belongs to cases[i]. The C
// doubles with each octave: 131, 262, 523, 1047.
TEST(PlayEffect, EachEffectIsOneShortCOfItsOctave) {
  struct Case {
    const char* name;
    int frequency;
  };
  const Case cases[] = {{"Atış", 131}, {"Vurulma", 262}, {"Patlama", 1047}, {"Kalp", 523}};
  TestGame t;
  for (const Case& c : cases) PlayEffect(t.game(), c.name);
  const std::vector<Note>& notes = t.backend().notes;
  // Stops the test here on a wrong count, since the loop uses the index of a note to read cases.
  ASSERT_EQ(notes.size(), 4u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].frequency, cases[i].frequency) << cases[i].name;
    EXPECT_EQ(notes[i].toneTicks, 42) << cases[i].name;    // about 72 ms
    EXPECT_EQ(notes[i].silenceTicks, 6) << cases[i].name;  // about 10 ms
  }
}

// Any value other than exactly 1 must leave all four effects sounding.
TEST(PlayEffect, SilentOnlyWhenSoundOffIsOne) {
  for (float soundOff : {1.0f, 0.0f, 2.0f, 0.5f, -1.0f}) {
    TestGame t;
    t.game().SoundOff = soundOff;
    for (const char* name : {"Atış", "Vurulma", "Patlama", "Kalp"}) PlayEffect(t.game(), name);
    EXPECT_EQ(t.Music().size(), soundOff == 1 ? 0u : 4u) << soundOff;
  }
}

}  // namespace
}  // namespace vordix::testing
