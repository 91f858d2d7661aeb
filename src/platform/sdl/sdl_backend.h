// The windowed backend: an SDL2 window, keyboard and game controllers, the
// speaker as a square wave, and real time.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/window_settings.h"

namespace vordix {

// Opens the window and the audio device. On failure (no display) returns
// nothing and sets `error` to a one-line message.
std::unique_ptr<Backend> MakeSdlBackend(const WindowSettings& settings, std::string& error);

}  // namespace vordix
