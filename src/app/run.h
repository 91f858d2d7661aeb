// Running the program as the command line says: the window or the headless
// machine, the window's settings file, the player's data folder, and the
// outputs written when the run ends (the state dump, the screenshot, the
// recording and the sound log), around the run the page shares
// (app/game_run.h).
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/game_run.h"
#include "app/key_script.h"
#include "app/options.h"
#include "app/recording_backend.h"
#include "platform/backend.h"
#include "platform/window_settings.h"

namespace vordix {

// Opens the window backend, or returns nothing with a one-line error.
using WindowMaker = std::function<std::unique_ptr<Backend>(const WindowSettings&, std::string& error)>;

// The backend of a run: the headless machine or the window (its settings
// from the command line and the player's settings file), with the key script
// played into it, the sound log (when `soundLog` is given) and the recording
// (--record) around it, the same way whichever it is (WrapRunBackend).
// `recorder` is set to the recording when there is one. On failure returns
// nothing with a one-line error. `soundLogError`, when given, takes the
// system's error number of a line of the sound log that could not be
// written. With `record` the session is recorded (in memory) even without
// --record.
std::unique_ptr<Backend> MakeRunBackend(const Options& options, const KeyScript& script, const WindowMaker& window,
                                        std::ostream* soundLog, RecordingBackend** recorder, std::string& error,
                                        int* soundLogError = nullptr, bool record = false);

// Runs the game as RunGame does (app/game_run.h), with the command line's
// window or headless machine, data folder and outputs; messages go to
// `errors`, one line each.
int RunFromOptions(const Options& options, const WindowMaker& window, std::ostream& errors,
                   const AfterGame& afterGame = nullptr);

}  // namespace vordix
