#include "app/run.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <vector>

#include "app/blank_table_folder.h"
#include "app/game_directory.h"
#include "app/key_recorder.h"
#include "app/scripted_keys.h"
#include "app/sound_log.h"
#include "app/state_dump.h"
#include "app/sticky_settings.h"
#include "core/game.h"
#include "game/main_loop.h"
#include "halloffame/high_score_table.h"
#include "platform/code_page.h"
#include "platform/error_screen.h"
#include "platform/file_save.h"
#include "platform/headless_backend.h"
#include "platform/pictures_folder.h"
#include "platform/platform.h"
#include "platform/png_writer.h"

namespace vordix {
namespace {

// Paths on the command line are taken from the directory the program was
// started in, whatever the game's directory turns out to be.
std::optional<std::string> Absolute(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(*path, ignored);
  return absolute.empty() ? *path : absolute.string();
}

// The outputs of the run, written however it ended. False when one of them
// could not be written (the message is in `errors`); such an output is left
// as it was, never empty or half-written.
bool WriteOutputs(const Options& options, Game& game, const RecordingBackend* recorder, std::ostream& errors) {
  bool written = true;
  std::string error;
  if (options.dumpStateFile && !WriteWholeFile(*options.dumpStateFile, StateDumpJson(game), error)) {
    errors << "vordix: " << error << '\n';
    written = false;
  }
  if (options.screenshotFile &&
      !WriteScreenPng(*options.screenshotFile, game.platform.screen, game.platform.palette, error)) {
    errors << "vordix: " << error << '\n';
    written = false;
  }
  // A window's recording is written as it is played.
  if (recorder != nullptr && options.headless && options.recordFile &&
      !WriteWholeFile(*options.recordFile, FormatKeyScript(recorder->script()), error)) {
    errors << "vordix: " << error << '\n';
    written = false;
  }
  return written;
}

// The system's reason for an error number; errno is not always set when a
// stream fails.
std::string Reason(int error) { return error != 0 ? std::strerror(error) : "the system gave no reason"; }

}  // namespace

WindowSettings WindowSettingsOf(const Options& options) {
  WindowSettings settings;
  settings.scale = options.scale.value_or(settings.scale);
  settings.integerScale = options.integerScale;
  settings.fullscreen = options.fullscreen;
  settings.passesPerSecond = options.passesPerSecond.value_or(settings.passesPerSecond);
  settings.stepNanoseconds = options.stepNanoseconds.value_or(settings.stepNanoseconds);
  settings.volume = options.volume.value_or(settings.volume);
  settings.soundHolds = options.soundHolds.value_or(settings.soundHolds);
  settings.keyboard = !options.keysFile;
  return settings;
}

std::unique_ptr<Backend> MakeRunBackend(const Options& options, const KeyScript& script, const WindowMaker& window,
                                        std::ostream* soundLog, RecordingBackend** recorder, std::string& error,
                                        int* soundLogError, bool record) {
  std::unique_ptr<Backend> backend;
  if (options.headless) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    error = "this build has no window; run it with --headless";
    WindowSettings settings = WindowSettingsOf(options);
    // A key script plays the same whatever the player's settings.
    if (!options.keysFile) ApplyStickySettings(options, settings, std::cerr);
    settings.screenshotFolder = ScreenshotFolder(ThisProcessPicturesSettings());
    if (window) backend = window(settings, error);
    if (!backend) return nullptr;
  }
  // Headless, the keys always come from the script (none: the first poll
  // ends the run).
  if (options.headless || options.keysFile)
    backend = std::make_unique<ScriptedKeys>(std::move(backend), script.entries);
  if (soundLog != nullptr) backend = std::make_unique<SoundLog>(std::move(backend), *soundLog, soundLogError);
  if (options.recordFile || record) {
    const std::optional<float> seed = options.seed ? options.seed : script.seed;
    std::unique_ptr<KeyRecorder> live;
    if (!options.headless && options.recordFile) {
      live = std::make_unique<KeyRecorder>(*options.recordFile, error);
      if (!live->Open()) return nullptr;
    }
    auto recording = std::make_unique<RecordingBackend>(std::move(backend), seed, std::move(live));
    if (recorder != nullptr) *recorder = recording.get();
    backend = std::move(recording);
  }
  return backend;
}

std::string NameInUtf8(std::string_view codes) {
  std::string name;
  for (char code : codes) name += CharacterOfCode(static_cast<unsigned char>(code));
  return name;
}

int RunFromOptions(const Options& given, const WindowMaker& window, std::ostream& errors, const AfterGame& afterGame) {
  Options options = given;
  options.dumpStateFile = Absolute(options.dumpStateFile);
  options.screenshotFile = Absolute(options.screenshotFile);
  options.soundLogFile = Absolute(options.soundLogFile);
  options.recordFile = Absolute(options.recordFile);

  // The key script is read, and every error in it found, before the game
  // starts.
  KeyScript script;
  if (options.keysFile) {
    std::string error;
    std::optional<KeyScript> loaded = LoadKeyScript(*options.keysFile, error);
    if (!loaded) {
      errors << "vordix: " << error << '\n';
      return 2;
    }
    script = std::move(*loaded);
  }
  const std::optional<float> seed = options.seed ? options.seed : script.seed;

  std::ofstream soundLog;
  int soundLogError = 0;
  if (options.soundLogFile) {
    errno = 0;
    soundLog.open(*options.soundLogFile, std::ios::binary | std::ios::app);
    if (!soundLog) {
      errors << "vordix: cannot open the sound log " << *options.soundLogFile << ": " << Reason(errno) << '\n';
      return 2;
    }
  }
  RecordingBackend* recorder = nullptr;
  std::string error;
  std::unique_ptr<Backend> backend;
  try {
    backend = MakeRunBackend(options, script, window, soundLog.is_open() ? &soundLog : nullptr, &recorder, error,
                             &soundLogError, static_cast<bool>(afterGame));
  } catch (const std::bad_alloc&) {
    errors << "vordix: not memory enough to hold the key script " << options.keysFile.value_or("") << '\n';
    return 2;
  }
  std::vector<ScriptEntry>().swap(script.entries);  // the backend holds its own copy
  if (!backend) {
    errors << "vordix: " << error << '\n';
    return 1;
  }

  Platform platform(std::move(backend));
  platform.SetCommandTail(options.commandTail);
  platform.fixedSeed = seed;
  Game game(platform);

  // One game from a blank table: the table's folder lasts as long as the run.
  const bool oneGame = options.blankTable || options.worldBoard;
  std::unique_ptr<BlankTableFolder> blankTable;
  std::optional<GameResult> result;
  ProgramEnd end;
  try {
    PrepareGameDirectory(platform, options);
    if (!oneGame) {
      RunProgram(game);
    } else {
      blankTable = std::make_unique<BlankTableFolder>(platform, error);
      if (!blankTable->made()) throw ProgramEnd{1, "vordix: " + error, {}};
      StartUp(game);
      PlayOneGame(game);
      const HighScoreTable table = ReadHighScores(platform);
      result = GameResult{NameInUtf8(table.names[0]), table.scores[0],
                          recorder != nullptr ? FormatKeyScript(recorder->script()) : std::string()};
    }
  } catch (const ProgramEnd& ended) { end = ended; } catch (const std::bad_alloc&) {
    // BASIC's own words for it, and what ran short.
    end = ProgramEnd{1, "Out of memory", "not memory enough for the game to go on"};
  } catch (const std::exception& failure) { end = ProgramEnd{1, failure.what(), {}}; }
  const int status = end.status;
  // The first line is the message exactly as the game words it; tools and
  // tests compare it.
  if (!end.message.empty()) errors << end.message << '\n';
  if (!end.detail.empty()) errors << end.detail << '\n';
  errors.flush();
  // A player who started the game from the desktop has no terminal: the
  // window shows the error and stays until a key or its close button.
  if (!options.headless && status != 0 && !end.message.empty()) ShowErrorAndWait(platform, end);
  int exitStatus = status;
  if (result && afterGame) exitStatus = afterGame(platform, *result);
  if (!WriteOutputs(options, game, recorder, errors) && exitStatus == 0) exitStatus = 1;
  // A window's recording, written as it was played, may have run out of room.
  if (recorder != nullptr && recorder->LiveWriteError() != 0) {
    errors << "vordix: cannot write the recording " << options.recordFile.value_or("") << ": "
           << Reason(recorder->LiveWriteError()) << '\n';
    if (exitStatus == 0) exitStatus = 1;
  }
  if (soundLog.is_open()) {
    errno = 0;
    soundLog.close();
    if (!soundLog && soundLogError == 0) soundLogError = errno != 0 ? errno : EIO;
    if (soundLogError != 0) {
      errors << "vordix: cannot write the sound log " << *options.soundLogFile << ": " << Reason(soundLogError) << '\n';
      if (exitStatus == 0) exitStatus = 1;
    }
  }
  return exitStatus;
}

}  // namespace vordix
