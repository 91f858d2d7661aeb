/*
 * Writes and flushes a line for each note, then passes the note on even when the log has failed.
 */
#include "app/sound_log.h"

#include <cerrno>
#include <cmath>

namespace vordix {

void SoundLog::PlayNote(Platform& platform, const Note& note) {
  log_ << note.music << ' ' << note.frequency << ' ' << std::lround(TicksToMilliseconds(note.toneTicks)) << ' '
       << std::lround(TicksToMilliseconds(note.silenceTicks)) << '\n';
  if (!failed_) {
    errno = 0;
    log_.flush();
    failed_ = !log_;
    // EIO stands in when the stream failed without setting errno.
    if (failed_ && error_ != nullptr) *error_ = errno != 0 ? errno : EIO;
  }
  WrappedBackend::PlayNote(platform, note);
}

}  // namespace vordix
