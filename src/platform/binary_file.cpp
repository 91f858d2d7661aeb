// Files read as bytes: the whole file is taken into memory when it is opened.
#include <algorithm>

#include "platform/file_paths.h"
#include "platform/platform.h"
#include "platform/whole_file.h"

namespace vordix {

std::filesystem::path Platform::FilePath(std::string_view name) const { return FindFile(directory, name); }

bool Platform::FileExists(std::string_view name) const {
  std::error_code error;
  return std::filesystem::is_regular_file(FilePath(name), error);
}

bool Platform::OpenBinaryFile(std::string_view name) {
  binaryData_.clear();
  binaryPosition_ = 0;
  const std::filesystem::path file = FilePath(name);
  std::string bytes;
  std::string reason;
  switch (ReadWholeFile(file, {kLargestPictureFile, "a picture file", false}, bytes, reason)) {
    case WholeFileResult::kRead: break;
    case WholeFileResult::kTooLarge:
      FatalError("Path/File access error", file.lexically_normal().string() + ": " + reason);
    default: return false;
  }
  binaryData_.assign(bytes.begin(), bytes.end());
  return true;
}

// Past the end of the file fewer bytes (or none) are given.
std::span<const std::uint8_t> Platform::ReadBytes(std::size_t n) {
  const std::size_t start = std::min(binaryPosition_, binaryData_.size());
  const std::size_t count = std::min(n, binaryData_.size() - start);
  binaryPosition_ = start + count;
  return {binaryData_.data() + start, count};
}

bool Platform::AtEndOfFile() const { return binaryPosition_ >= binaryData_.size(); }

}  // namespace vordix
