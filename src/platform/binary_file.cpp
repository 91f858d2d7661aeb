// Files read as bytes: the whole file is taken into memory when it is opened.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/file_paths.h"
#include "platform/platform.h"

namespace vordix {

std::filesystem::path Platform::FilePath(std::string_view name) const { return FindFile(directory, name); }

bool Platform::FileExists(std::string_view name) const {
  std::error_code error;
  return std::filesystem::is_regular_file(FilePath(name), error);
}

bool Platform::OpenBinaryFile(std::string_view name) {
  binaryData_.clear();
  binaryPosition_ = 0;
  if (!FileExists(name)) return false;
  std::ifstream in(FilePath(name), std::ios::binary);
  if (!in) return false;
  binaryData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
