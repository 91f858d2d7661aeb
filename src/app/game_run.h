// The run of the game that the command line and the page share: the key
// script and the recording around the backend that shows the game, the game
// itself (or one game from a blank table), and the message it ended with.
// What only the command line has (the window's settings file, the player's
// data folder, the sound log, the state dump and the screenshot) it adds
// through RunParts (app/run.h), so that the page's program never links it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/key_script.h"
#include "app/options.h"
#include "app/recording_backend.h"
#include "core/game.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/window_settings.h"

namespace vordix {

// Where a run's messages go, one line at a time (without its line end).
using MessageSink = std::function<void(const std::string& line)>;

// The window's settings from the command line.
WindowSettings WindowSettingsOf(const Options& options);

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

// The seed the run's random numbers start from, which its recording keeps:
// --seed, else the key script's own, else none: the game seeds from the time
// of day.
std::optional<float> RunSeed(const Options& options, const KeyScript& script);

// Something a program puts around a backend.
using BackendWrap = std::function<std::unique_ptr<Backend>(std::unique_ptr<Backend>)>;

// The backend that shows the game (`shown`: the window, the page or the
// headless machine) as a run uses it: the key script played into it (always
// headless: without a script the first poll ends the run), `between` around
// that when given (the command line's sound log), and the recording (--record,
// or with `record` in memory only) around all. `recorder` is set to the
// recording when there is one. On failure returns nothing with a one-line
// error.
std::unique_ptr<Backend> WrapRunBackend(std::unique_ptr<Backend> shown, const Options& options, const KeyScript& script,
                                        const BackendWrap& between, RecordingBackend** recorder, std::string& error,
                                        bool record);

// What the program running the game adds to the run.
struct RunParts {
  // Made ready once the key script is read, before the backend opens (the
  // command line's sound log); false when it cannot be (said): the run ends
  // with status 2. None: nothing.
  std::function<bool()> start;
  // The backend that shows the game, or nothing with a one-line error.
  std::function<std::unique_ptr<Backend>(std::string& error)> open;
  // Put around it inside the recording (see WrapRunBackend); none: nothing.
  BackendWrap between;
  // Sets the game's directory (Platform::directory) before the game starts.
  std::function<void(Platform&)> chooseDirectory;
  // Writes what the run leaves behind once it is over, however it ended;
  // false when something could not be written (said). None: nothing.
  std::function<bool(Game&, const RecordingBackend*)> writeOutputs;
};

// Runs the game and returns the exit status: the status the game ended with
// (0 for Esc or a used-up key script, 1 for a runtime error), 1 when an
// output of the run cannot be written or the game cannot be shown, 2 for a
// bad key script. Messages are said one line each. With --blank-table or
// --world the run is one game from a blank table (the program ends when its
// table's key is pressed), and `afterGame`, when given, is called with its
// result.
int RunGame(const Options& options, const RunParts& parts, const MessageSink& say,
            const AfterGame& afterGame = nullptr);

}  // namespace vordix
