// Placeholder until the hall of fame lands.
#include "halloffame/hall_of_fame.h"

namespace vordix {

void HallOfFame(Game&, std::string_view) {}

}  // namespace vordix
