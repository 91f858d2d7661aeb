// Where the game keeps its files. Started in a directory that holds them, the
// game runs there, as it always did; started anywhere else it runs in the
// player's data directory, which its first run fills from the installed
// copies. The pictures there are kept the same as the installed ones; a
// high-score table already there is never overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vordix {

// The files the game reads, in the order they are put in place.
inline constexpr const char* kGameFiles[3] = {"vordix1.dat", "vordix2.dat", "highscor.dat"};

struct DirectorySettings {
  std::filesystem::path current;               // where the game was started
  std::string dataHome;                        // $XDG_DATA_HOME ("" when unset)
  std::string home;                            // $HOME ("" when unset)
  std::vector<std::filesystem::path> sources;  // folders holding the installed copies
  // Where a folder for one run is made when the player's folder cannot hold
  // the game's files ("" : none is made).
  std::filesystem::path temporary;
};

// The game's directory. Problems that leave the game running (a folder that
// cannot be made, a file that cannot be copied) are described in `warning`.
// When the player's folder cannot be made or cannot get the pictures, the
// game runs in a folder of its own for this run, filled from the installed
// copies (the player's high-score table, if there is one, copied too), and
// the warning says where the table is kept; without one, in the current
// directory.
// `forThisRun`, when given, is set to whether the folder is such a folder of
// this run's own (to be removed when the run ends).
std::filesystem::path ChooseGameDirectory(const DirectorySettings& settings, std::string& warning,
                                          bool* forThisRun = nullptr);

// The settings of this process: its current directory, its environment, and
// the folders next to its executable (an install's share/vordix, a build's
// data/) and the install's data folder.
DirectorySettings ThisProcessDirectorySettings();

}  // namespace vordix
