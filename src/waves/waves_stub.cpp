// Placeholder until the waves land.
#include "waves/waves.h"

namespace vordix {

void CheckLevel(Game&) {}
void BonusItem(Game&) {}

}  // namespace vordix
