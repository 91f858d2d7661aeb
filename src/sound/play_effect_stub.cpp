// Placeholder until the sound effects land.
#include "sound/play_effect.h"

namespace vordix {

void PlayEffect(Game&, std::string_view) {}

}  // namespace vordix
