#include "app/run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "app/game_directory.h"
#include "app/sound_log.h"
#include "app/state_dump.h"
#include "app/sticky_settings.h"
#include "core/game.h"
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
bool WriteOutputs(const Options& options, Game& game, const RecordingBackend* recorder, const MessageSink& say) {
  bool written = true;
  std::string error;
  if (options.dumpStateFile && !WriteWholeFile(*options.dumpStateFile, StateDumpJson(game), error)) {
    say("vordix: " + error);
    written = false;
  }
  if (options.screenshotFile &&
      !WriteScreenPng(*options.screenshotFile, game.platform.screen, game.platform.palette, error)) {
    say("vordix: " + error);
    written = false;
  }
  // A window's recording is written as it is played.
  if (recorder != nullptr && options.headless && options.recordFile &&
      !WriteWholeFile(*options.recordFile, FormatKeyScript(recorder->script()), error)) {
    say("vordix: " + error);
    written = false;
  }
  return written;
}

// The system's reason for an error number; errno is not always set when a
// stream fails.
std::string Reason(int error) { return error != 0 ? std::strerror(error) : "the system gave no reason"; }

// The window (its settings from the command line and the player's settings
// file) or the headless machine.
std::unique_ptr<Backend> OpenRunBackend(const Options& options, const WindowMaker& window, std::string& error) {
  if (options.headless) return std::make_unique<HeadlessBackend>();
  error = "this build has no window; run it with --headless";
  WindowSettings settings = WindowSettingsOf(options);
  // A key script plays the same whatever the player's settings.
  if (!options.keysFile) ApplyStickySettings(options, settings, std::cerr);
  settings.screenshotFolder = ScreenshotFolder(ThisProcessPicturesSettings());
  return window ? window(settings, error) : nullptr;
}

// The sound log around a backend, when there is one.
BackendWrap SoundLogWrap(std::ostream* soundLog, int* soundLogError) {
  if (soundLog == nullptr) return nullptr;
  return [soundLog, soundLogError](std::unique_ptr<Backend> backend) -> std::unique_ptr<Backend> {
    return std::make_unique<SoundLog>(std::move(backend), *soundLog, soundLogError);
  };
}

}  // namespace

std::unique_ptr<Backend> MakeRunBackend(const Options& options, const KeyScript& script, const WindowMaker& window,
                                        std::ostream* soundLog, RecordingBackend** recorder, std::string& error,
                                        int* soundLogError, bool record) {
  std::unique_ptr<Backend> backend = OpenRunBackend(options, window, error);
  if (!backend) return nullptr;
  return WrapRunBackend(std::move(backend), options, script, SoundLogWrap(soundLog, soundLogError), recorder, error,
                        record);
}

int RunFromOptions(const Options& given, const WindowMaker& window, std::ostream& errors, const AfterGame& afterGame) {
  Options options = given;
  options.dumpStateFile = Absolute(options.dumpStateFile);
  options.screenshotFile = Absolute(options.screenshotFile);
  options.soundLogFile = Absolute(options.soundLogFile);
  options.recordFile = Absolute(options.recordFile);
  const MessageSink say = [&errors](const std::string& line) {
    errors << line << '\n';
    errors.flush();
  };

  std::ofstream soundLog;
  int soundLogError = 0;
  RunParts parts;
  parts.start = [&] {
    if (!options.soundLogFile) return true;
    errno = 0;
    soundLog.open(*options.soundLogFile, std::ios::binary | std::ios::app);
    if (soundLog) return true;
    say("vordix: cannot open the sound log " + *options.soundLogFile + ": " + Reason(errno));
    return false;
  };
  parts.open = [&](std::string& error) { return OpenRunBackend(options, window, error); };
  parts.between = SoundLogWrap(options.soundLogFile ? &soundLog : nullptr, &soundLogError);
  parts.chooseDirectory = [&](Platform& platform) { PrepareGameDirectory(platform, options); };
  parts.writeOutputs = [&](Game& game, const RecordingBackend* recorder) {
    bool written = WriteOutputs(options, game, recorder, say);
    // A window's recording, written as it was played, may have run out of
    // room.
    if (recorder != nullptr && recorder->LiveWriteError() != 0) {
      say("vordix: cannot write the recording " + options.recordFile.value_or("") + ": " +
          Reason(recorder->LiveWriteError()));
      written = false;
    }
    if (soundLog.is_open()) {
      errno = 0;
      soundLog.close();
      if (!soundLog && soundLogError == 0) soundLogError = errno != 0 ? errno : EIO;
      if (soundLogError != 0) {
        say("vordix: cannot write the sound log " + *options.soundLogFile + ": " + Reason(soundLogError));
        written = false;
      }
    }
    return written;
  };
  return RunGame(options, parts, say, afterGame);
}

}  // namespace vordix
