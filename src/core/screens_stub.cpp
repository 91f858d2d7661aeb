// Placeholder until the screens land.
#include "core/screens.h"

namespace vordix {

void DrawStatus(Game&) {}
void ShowBanner(Game&, std::string_view) {}
void PauseGame(Game&) {}
void ShowLegend(Game&) {}
void Starfield(Game&) {}

}  // namespace vordix
