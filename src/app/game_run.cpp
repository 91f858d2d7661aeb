#include "app/game_run.h"

#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "app/blank_table_folder.h"
#include "app/key_recorder.h"
#include "app/scripted_keys.h"
#include "game/main_loop.h"
#include "halloffame/high_score_table.h"
#include "platform/code_page.h"
#include "platform/error_screen.h"
#include "platform/program_end.h"

namespace vordix {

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

std::string NameInUtf8(std::string_view codes) {
  std::string name;
  for (char code : codes) name += CharacterOfCode(static_cast<unsigned char>(code));
  return name;
}

std::optional<float> RunSeed(const Options& options, const KeyScript& script) {
  return options.seed ? options.seed : script.seed;
}

std::unique_ptr<Backend> WrapRunBackend(std::unique_ptr<Backend> backend, const Options& options,
                                        const KeyScript& script, const BackendWrap& between,
                                        RecordingBackend** recorder, std::string& error, bool record) {
  if (options.headless || options.keysFile)
    backend = std::make_unique<ScriptedKeys>(std::move(backend), script.entries);
  if (between) backend = between(std::move(backend));
  if (options.recordFile || record) {
    std::unique_ptr<KeyRecorder> live;
    if (!options.headless && options.recordFile) {
      live = std::make_unique<KeyRecorder>(*options.recordFile, error);
      if (!live->Open()) return nullptr;
    }
    auto recording = std::make_unique<RecordingBackend>(std::move(backend), RunSeed(options, script), std::move(live));
    if (recorder != nullptr) *recorder = recording.get();
    backend = std::move(recording);
  }
  return backend;
}

int RunGame(const Options& options, const RunParts& parts, const MessageSink& say, const AfterGame& afterGame) {
  // The key script is read, and every error in it found, before the game
  // starts.
  KeyScript script;
  if (options.keysFile) {
    std::string error;
    std::optional<KeyScript> loaded = LoadKeyScript(*options.keysFile, error);
    if (!loaded) {
      say("vordix: " + error);
      return 2;
    }
    script = std::move(*loaded);
  }
  const std::optional<float> seed = RunSeed(options, script);
  if (parts.start && !parts.start()) return 2;

  RecordingBackend* recorder = nullptr;
  std::string error;
  std::unique_ptr<Backend> backend;
  try {
    backend = parts.open(error);
    if (backend)
      backend = WrapRunBackend(std::move(backend), options, script, parts.between, &recorder, error,
                               static_cast<bool>(afterGame));
  } catch (const std::bad_alloc&) {
    say("vordix: not memory enough to hold the key script " + options.keysFile.value_or(""));
    return 2;
  }
  std::vector<ScriptEntry>().swap(script.entries);  // the backend holds its own copy
  if (!backend) {
    say("vordix: " + error);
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
    parts.chooseDirectory(platform);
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
  if (!end.message.empty()) say(end.message);
  if (!end.detail.empty()) say(end.detail);
  // A player who started the game from the desktop has no terminal: the
  // window shows the error and stays until a key or its close button.
  if (!options.headless && status != 0 && !end.message.empty()) ShowErrorAndWait(platform, end);
  int exitStatus = status;
  if (result && afterGame) exitStatus = afterGame(platform, *result);
  if (parts.writeOutputs && !parts.writeOutputs(game, recorder) && exitStatus == 0) exitStatus = 1;
  return exitStatus;
}

}  // namespace vordix
