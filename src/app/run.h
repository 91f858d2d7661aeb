// Running the program as the command line says: the backend, the key script
// and seed, the game, and the outputs written when the run ends.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/key_script.h"
#include "app/options.h"
#include "app/recording_backend.h"
#include "platform/backend.h"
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
// number of a line of the sound log that could not be written.
std::unique_ptr<Backend> MakeRunBackend(const Options& options, const KeyScript& script, const WindowMaker& window,
                                        std::ostream* soundLog, RecordingBackend** recorder, std::string& error,
                                        int* soundLogError = nullptr);

// Runs the game and returns the exit status: the status the game ended with
// (0 for Esc or a used-up key script, 1 for a runtime error), 1 when an
// output of the run cannot be written or no window can be opened, 2 for a
// bad key script. Messages go to `errors`, one line each.
int RunFromOptions(const Options& options, const WindowMaker& window, std::ostream& errors);

}  // namespace vordix
