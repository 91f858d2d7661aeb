// Reading a whole file of outside input into memory, with a bound: a file
// that is far larger than any the game could use (a sparse 4 GB table, a key
// script on /dev/zero) is refused at once instead of read to its end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vordix {

// The largest files of the game's own: a picture file (a 320x200 picture
// takes under 100 KB even where nothing compresses, so this leaves room for
// ten), and the high-score table (ten entries typed in the game take under
// 3 KB; this leaves room for names of a hundred thousand characters put in
// by hand).
constexpr std::uintmax_t kLargestPictureFile = 1 << 20;
constexpr std::uintmax_t kLargestTableFile = 1 << 20;

// What a file may be.
struct FileBound {
  std::uintmax_t largest = 0;  // bytes
  std::string what;            // "a high-score table" for the messages
  // True for input that may come from a pipe or a device (a key script on
  // /dev/stdin); false for files the game keeps, which must be regular files.
  bool streams = false;
};

enum class WholeFileResult {
  kRead,
  kMissing,     // nothing of that name (or a link to nothing)
  kNotAFile,    // a directory, a pipe, a device or a socket, where a file is wanted
  kTooLarge,    // longer than the bound
  kReadFailed,  // the system refused to open or read it
};

// Reads the file into `bytes`. Anything but kRead sets `reason` to what the
// player needs to put it right, after the file's name: the system's reason
// ("Permission denied", "Is a directory"), or the size and the bound ("File
// too large: 4294967296 bytes, and a high-score table is at most 1048576").
WholeFileResult ReadWholeFile(const std::filesystem::path& path, const FileBound& bound, std::string& bytes,
                              std::string& reason);

}  // namespace vordix
