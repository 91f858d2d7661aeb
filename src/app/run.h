// Running the program as the command line says: the backend, the key script
// and seed, the game, and the outputs written when the run ends.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "app/key_script.h"
#include "app/options.h"
#include "app/recording_backend.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/window_settings.h"

namespace vordix {

// Opens the window backend, or returns nothing with a one-line error.
using WindowMaker = std::function<std::unique_ptr<Backend>(const WindowSettings&, std::string& error)>;

// The window's settings from the command line.
WindowSettings WindowSettingsOf(const Options& options);

// The backend of a run: the headless machine or the window, with the key
// script played into it, the recording (--record) and the sound log (when
// `soundLog` is given) around it, the same way whichever it is. `recorder`
// is set to the recording when there is one. On failure returns nothing with
// a one-line error. `soundLogError`, when given, takes the system's error
// number of a line of the sound log that could not be written. With `record`
// the session is recorded (in memory) even without --record.
std::unique_ptr<Backend> MakeRunBackend(const Options& options, const KeyScript& script, const WindowMaker& window,
                                        std::ostream* soundLog, RecordingBackend** recorder, std::string& error,
                                        int* soundLogError = nullptr, bool record = false);

// What one game from a blank table (--blank-table, --world) left behind:
// rank 1 of the table it wrote, the name in UTF-8, and the whole session as
// a key script.
struct GameResult {
  std::string name;
  float points = 0;
  std::string recording;
};

// Called when that game is over (the table's key pressed), with the screen
// still open; returns the run's exit status.
using AfterGame = std::function<int(Platform&, const GameResult&)>;

// The name of a table entry in UTF-8: each character code as the PC shows it.
std::string NameInUtf8(std::string_view codes);

// Runs the game and returns the exit status: the status the game ended with
// (0 for Esc or a used-up key script, 1 for a runtime error), 1 when an
// output of the run cannot be written or no window can be opened, 2 for a
// bad key script. Messages go to `errors`, one line each. With --blank-table
// or --world the run is one game from a blank table (the program ends when
// its table's key is pressed), and `afterGame`, when given, is called with
// its result.
int RunFromOptions(const Options& options, const WindowMaker& window, std::ostream& errors,
                   const AfterGame& afterGame = nullptr);

}  // namespace vordix
