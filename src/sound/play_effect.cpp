#include "sound/play_effect.h"

namespace vordix {
namespace {

struct Effect {
  std::string_view name;
  std::string_view music;
};

// Each effect is one short C: a shot fired low, a hit an octave up, a caught
// bonus higher still, an explosion highest.
constexpr Effect kEffects[] = {
    {"Atış", "L24O1C"},
    {"Vurulma", "L24O2C"},
    {"Patlama", "L24O4C"},
    {"Kalp", "L24O3C"},
};

}  // namespace

void PlayEffect(Game& game, std::string_view name) {
  if (game.SoundOff == 1) return;
  for (const Effect& effect : kEffects) {
    if (name == effect.name) {
      game.platform.PlayNotes(effect.music);
      return;
    }
  }
}

}  // namespace vordix
