#include "platform/sdl/sdl_backend.h"

#include <cstdio>

#include "platform/sdl/pace.h"
#include "app/key_script.h"
#include "app/pictures_folder.h"
#include "app/sticky_settings.h"
#include <iostream>
#include "platform/sdl/sdl_window_backend.h"

namespace vordix {

std::unique_ptr<Backend> MakeSdlBackend(const Options& options, std::string& error) {
  error.clear();
  WindowSettings settings;
  // A replay is the same whatever the player's settings.
  auto sticky = std::make_shared<StickySettings>(options.keysFile ? std::filesystem::path() : ThisProcessSettingsPath(),
                                                 std::cerr);
  const PlayerSettings run = sticky->ForRun(options);
  settings.video.scale = run.scale;
  settings.video.integerScale = run.integerScale;
  settings.video.fullscreen = run.fullscreen;
  settings.passesPerSecond = run.speed;
  settings.stepNanoseconds = options.stepNanoseconds > 0 ? options.stepNanoseconds : kDefaultStepNanoseconds;
  settings.volume = run.volume;
  settings.mute = run.mute;
  settings.input.repeatDelayMs = run.keyRepeatDelay;
  settings.input.repeatPerSecond = run.keyRepeatRate;
  for (int k = 0; k < kBindableKeys; ++k) settings.input.bindings[static_cast<std::size_t>(k)] = run.keys[static_cast<std::size_t>(k)];
  settings.choicesChanged = [sticky, run](const WindowChoices& choices) {
    PlayerSettings now = run;
    now.fullscreen = choices.fullscreen;
    now.scale = choices.scale;
    now.volume = choices.volume;
    now.mute = choices.mute;
    sticky->Changed(now);
  };
  if (options.keysFile) {
    std::optional<KeyScript> script = LoadKeyScript(*options.keysFile, error);
    if (!script) return nullptr;
    settings.replay = std::move(script->entries);
  }
  if (options.recordFile) settings.recordFile = *options.recordFile;
  settings.screenshotFolder = ScreenshotFolder(ThisProcessPicturesSettings());
  auto backend = std::make_unique<SdlWindowBackend>(settings, error);
  if (!error.empty()) return nullptr;
  return backend;
}

}  // namespace vordix
