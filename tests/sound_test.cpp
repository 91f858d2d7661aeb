// The four sound effects and when they keep silent.
#include <gtest/gtest.h>

#include "sound/play_effect.h"
#include "support/test_game.h"

namespace vordix::testing {
namespace {

TEST(PlayEffect, EachNamePlaysItsNoteAndNothingElsePlays) {
  struct Case {
    const char* name;
    const char* music;  // nullptr: nothing
  };
  const Case cases[] = {
      {"Atış", "L24O1C"},     {"Vurulma", "L24O2C"}, {"Patlama", "L24O4C"}, {"Kalp", "L24O3C"},
      {"Atis", nullptr},      {"Atış ", nullptr},    {" Kalp", nullptr},    {"kalp", nullptr},
      {"VURULMA", nullptr},   {"Patlam", nullptr},   {"", nullptr},         {"AtıŞ", nullptr},
      {"At\x8D\x9F", nullptr},  // the old single-byte spelling is not ours
  };
  for (const Case& c : cases) {
    TestGame t;
    PlayEffect(t.game(), c.name);
    EXPECT_EQ(t.Music(), c.music ? std::vector<std::string>{c.music} : std::vector<std::string>{}) << c.name;
  }
}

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
