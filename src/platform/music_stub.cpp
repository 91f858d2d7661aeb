// Placeholder: the music-string player.
#include "platform/platform.h"

namespace vordix {

double TicksToMilliseconds(int ticks) { return ticks * 2048.0 * 1000.0 / 1193180.0; }
void Platform::PlayNotes(std::string_view music) { backend_->PlayNote(*this, Note{std::string(music), 0, 0, 0}); }

}  // namespace vordix
