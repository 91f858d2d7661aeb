/*
 * Sets up a temporary folder with the two pictures and a blank high-score table, and points the
 * platform at it. The constructor copies the pictures, switches the directory and writes the
 * table, undoing what it did if a step fails. The destructor deletes the folder.
 */
#include "app/blank_table_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "app/data_directory.h"
#include "halloffame/high_score_table.h"
#include "platform/file_paths.h"
#include "platform/file_save.h"
#include "platform/program_end.h"
#include "platform/whole_file.h"

namespace vordix {
namespace fs = std::filesystem;

BlankTableFolder::BlankTableFolder(Platform& platform, std::string& error) {
  std::error_code failure;
  const fs::path temporary = fs::temp_directory_path(failure);
  std::string pattern = ((failure ? fs::path("/tmp") : temporary) / "vordix-blank-XXXXXX").string();
  // mkdtemp writes the folder's real name over the X's, so the pattern must be a string it may
  // change.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder for the game in " + fs::path(pattern).parent_path().string();
    return;
  }
  const fs::path folder = pattern;
  // The pictures as the game finds them (their names may be in capitals),
  // read as the game reads them. (Not std::filesystem::copy_file: in the
  // page's build that brings in the C++ library's file streams.)
  for (const char* picture : {kGameFiles[0], kGameFiles[1]}) {
    std::string bytes;
    std::string reason;
    if (ReadWholeFile(FindFile(platform.directory, picture), {kLargestPictureFile, "a picture file", false}, bytes,
                      reason) != WholeFileResult::kRead ||
        !WriteWholeFile(folder / picture, bytes, reason)) {
      error = "cannot copy " + std::string(picture) + " from " + platform.directory.string() + " to " + folder.string();
      fs::remove_all(folder, failure);
      return;
    }
  }
  const fs::path home = platform.directory;
  // Switched before the table is written, so that the blank one does not land on the player's own;
  // a failure switches back.
  platform.directory = folder;
  try {
    WriteHighScores(platform, BlankHighScoreTable());
  } catch (const ProgramEnd& end) {
    platform.directory = home;
    error = "cannot write a blank table in " + folder.string() + ": " + end.message;
    fs::remove_all(folder, failure);
    return;
  }
  // Set only when all is done: until then made() is false and the destructor removes nothing.
  path_ = folder;
}

BlankTableFolder::~BlankTableFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace vordix
