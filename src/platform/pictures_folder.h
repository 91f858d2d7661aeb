// Where the window's screenshots go: the player's pictures folder, in a
// vordix folder of its own.
#pragma once

#include <filesystem>
#include <string>

namespace vordix {

struct PicturesSettings {
  std::string picturesDir;  // $XDG_PICTURES_DIR ("" when unset)
  std::string configHome;   // $XDG_CONFIG_HOME ("" when unset)
  std::string home;         // $HOME ("" when unset)
};

// $XDG_PICTURES_DIR/vordix; without that variable, the pictures folder named
// in the desktop's user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config); "" when
// neither names an absolute folder.
std::filesystem::path ScreenshotFolder(const PicturesSettings& settings);

// The settings of this process, from its environment.
PicturesSettings ThisProcessPicturesSettings();

// A screenshot's file name that sorts by the time it was taken, to the
// millisecond: vordix-20261217-171502-123.png (local time).
std::string ScreenshotName(long long millisecondsSinceEpoch);

}  // namespace vordix
