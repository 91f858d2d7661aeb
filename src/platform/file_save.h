// Saving a text file so that an interrupted or failed save never leaves it
// empty or half-written: the data goes to a temporary file of its own beside
// the target, reaches the disk, and is then renamed over the target.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vordix {

struct FileSave {
  int fd = -1;                      // open while a save is under way
  std::filesystem::path target;     // the file replaced, links followed
  std::filesystem::path temporary;  // empty when the target is rewritten in place
  std::string data;                 // everything written so far
  int error = 0;                    // the system's error number of a failure
};

enum class SaveResult { kSaved, kAccessError, kDiskFull };

// Starts saving `target`. Symbolic links are followed, so that the file they
// lead to is replaced and the links stay. The temporary keeps the target's
// permission bits. When the folder takes no new file but the target can be
// written, the target is rewritten in place instead. False when neither can
// be done; nothing is then left behind.
bool BeginSave(FileSave& save, const std::filesystem::path& target);

// Writes the data, makes it last on the disk and puts it in place. On a
// failure the temporary goes and the old file stays as it was (a rewrite in
// place cannot promise that).
SaveResult FinishSave(FileSave& save);

// Writes a whole output file of a run (a state dump, a screenshot) the same
// way, so that a failure leaves no empty or partial file behind: a new or
// regular file is replaced through a temporary; a device or a pipe
// (/dev/stdout) is written as it is. False with a one-line message naming the
// file and the system's reason, and that reason's error number in
// `systemError` when it is given.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                    int* systemError = nullptr);

// Gives up a save under way: the temporary goes, the target stays.
void AbandonSave(FileSave& save);

}  // namespace vordix
