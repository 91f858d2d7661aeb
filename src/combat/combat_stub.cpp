// Placeholder until combat lands.
#include "combat/combat.h"

namespace vordix {

void Combat(Game&, std::string_view) {}

}  // namespace vordix
