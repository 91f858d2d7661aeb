#include "platform/sdl/sdl_backend.h"

#include <cstdio>

#include "platform/sdl/pace.h"
#include "app/key_script.h"
#include "app/pictures_folder.h"
#include "platform/sdl/sdl_window_backend.h"

namespace vordix {

std::unique_ptr<Backend> MakeSdlBackend(const Options& options, std::string& error) {
  error.clear();
  WindowSettings settings;
  settings.video.scale = options.scale;
  settings.video.integerScale = options.integerScale;
  settings.video.fullscreen = options.fullscreen;
  settings.passesPerSecond = options.passesPerSecond > 0 ? options.passesPerSecond : kDefaultPassesPerSecond;
  settings.stepNanoseconds = options.stepNanoseconds > 0 ? options.stepNanoseconds : kDefaultStepNanoseconds;
  settings.volume = options.volume >= 0 ? options.volume : kDefaultVolume;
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
