#include "app/sound_log.h"

#include <cmath>

namespace vordix {

void SoundLog::PlayNote(Platform& platform, const Note& note) {
  log_ << note.music << ' ' << note.frequency << ' ' << std::lround(TicksToMilliseconds(note.toneTicks)) << ' '
       << std::lround(TicksToMilliseconds(note.silenceTicks)) << '\n';
  log_.flush();
  WrappedBackend::PlayNote(platform, note);
}

}  // namespace vordix
