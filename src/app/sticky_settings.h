// The settings file at work for a window run: read at start (problems on the
// error output), the command line's options on top for this run, and the
// player's changes in the window written back.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/options.h"
#include "app/settings_file.h"
#include "platform/window_settings.h"

namespace vordix {

class StickySettings {
 public:
  // Reads the file at `path` ("" : no file is kept). Each line that cannot
  // be used is reported on `errors`.
  StickySettings(std::filesystem::path path, std::ostream& errors);

  // The settings for this run: the file's, with the options given on the
  // command line in their place.
  PlayerSettings ForRun(const Options& options);

  // The player changed something in the window: `now` is the run's settings
  // as they have become. What differs from before is written into the file
  // (an option given on the command line is not, unless the player changed
  // it). Returns a short note for the window when the change could not be
  // kept, else "".
  std::string Changed(const PlayerSettings& now);

  // A short note for the window at start when the file has a problem (a
  // line ignored, a file that cannot be read), else "".
  const std::string& StartNote() const { return startNote_; }

 private:
  std::filesystem::path path_;
  std::ostream& errors_;
  PlayerSettings stored_;  // as in the file
  PlayerSettings run_;     // as in this run
  bool damaged_ = false;
  std::string startNote_;
  std::string blockedNote_;  // why the file is not written, for the window
  bool told_ = false;        // a file that cannot be written is reported once
};

// A window run's settings from the player's settings file
// ($XDG_CONFIG_HOME/vordix/settings), the command line's options on top; the
// player's changes in the window are written back.
void ApplyStickySettings(const Options& options, WindowSettings& settings, std::ostream& errors);

}  // namespace vordix
