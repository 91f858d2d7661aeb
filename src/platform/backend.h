// What a backend decides: how the screen is shown, where keys come from, how
// notes sound and how time passes. The game never talks to a backend
// directly; it goes through Platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

namespace vordix {

class Platform;

// What a poll of the keyboard is to the clock.
enum class PollKind {
  kPass,     // a pass of the main loop (and the title's and table's polls)
  kKeyPoll,  // a poll of a loop that only polls the keyboard (the pause)
};

// The speaker's timer ticks at a 1193180 Hz clock divided by 2048.
constexpr double kSpeakerClockHz = 1193180.0;
constexpr double kSpeakerDivisor = 2048.0;

// One note of a music string, ready to sound.
struct Note {
  std::string music;  // the whole music string the note came from
  int frequency = 0;  // Hz; 0 for a rest
  int toneTicks = 0;  // ticks of the speaker's timer
  int silenceTicks = 0;
};

// Milliseconds of a number of speaker timer ticks.
double TicksToMilliseconds(int ticks);

class Backend {
 public:
  virtual ~Backend() = default;

  // The next key for PollKey, or "" when none is waiting. Each call is one
  // tick of the pass clock, of the given kind.
  virtual std::string PollKey(Platform& platform, PollKind kind) = 0;
  // The next key for line input, waiting for one (empty polls are passed
  // over).
  virtual std::string WaitKey(Platform& platform) = 0;
  // A busy wait of `steps` counting steps.
  virtual void BusyWait(Platform& platform, long steps) = 0;
  // Sounds one note and its silence, returning when both are over.
  virtual void PlayNote(Platform& platform, const Note& note) = 0;
  // Seconds since midnight, changing 18.2 times a second.
  virtual float SecondsSinceMidnight(Platform& platform) = 0;
  // Writes out whatever is held back (a recording's run of empty polls).
  // A backend calls it on the platform's backend, wrappers and all, before
  // the game stands still for long.
  virtual void Flush(Platform&) {}
  // The game stands still waiting for something outside it (a file another
  // copy of the game is using): called again and again while it waits, with
  // a short note saying what for, and once with an empty note when the wait
  // is over. A window shows the note and stays alive; keys pressed meanwhile
  // wait in the key buffer.
  virtual void Waiting(Platform&, std::string_view) {}
  // Keeps other copies of the game away from the file while it is read,
  // changed and written back (see FileLock). A backend whose files are kept
  // elsewhere (the browser's storage) takes its own lock and brings the
  // file up to date before it returns.
  virtual FileLock LockFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) {
    return FileLock(file, waiting);
  }
};

}  // namespace vordix
