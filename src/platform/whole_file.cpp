#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vordix {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "a pipe, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a file";
}

std::string TooLarge(std::uintmax_t size, const FileBound& bound, bool atLeast) {
  return std::string(std::strerror(EFBIG)) + ": " + (atLeast ? "more than " : "") + std::to_string(size) +
         " bytes, and " + bound.what + " is at most " + std::to_string(bound.largest);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

WholeFileResult ReadWholeFile(const std::filesystem::path& path, const FileBound& bound, std::string& bytes,
                              std::string& reason) {
  bytes.clear();
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    reason = std::strerror(errno);
    return errno == ENOENT ? WholeFileResult::kMissing : WholeFileResult::kReadFailed;
  }
  const bool regular = S_ISREG(status.st_mode);
  if (S_ISDIR(status.st_mode) || (!regular && !bound.streams)) {
    reason = KindOf(status.st_mode);
    return WholeFileResult::kNotAFile;
  }
  if (regular && static_cast<std::uintmax_t>(status.st_size) > bound.largest) {
    reason = TooLarge(static_cast<std::uintmax_t>(status.st_size), bound, false);
    return WholeFileResult::kTooLarge;
  }
  // A pipe with no writer would hold up an open that waits for one: files
  // the game keeps are opened without waiting and checked again once open.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (bound.streams ? 0 : O_NONBLOCK)));
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
    reason = std::strerror(errno);
    return WholeFileResult::kReadFailed;
  }
  if (S_ISDIR(status.st_mode) || (!S_ISREG(status.st_mode) && !bound.streams)) {
    reason = KindOf(status.st_mode);
    return WholeFileResult::kNotAFile;
  }
  // Read to the end, but never past the bound: a file may grow while it is
  // read, and a device or a pipe may never end.
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      bytes.clear();
      return WholeFileResult::kReadFailed;
    }
    if (n == 0) return WholeFileResult::kRead;
    if (bytes.size() + static_cast<std::size_t>(n) > bound.largest) {
      reason = TooLarge(bound.largest, bound, true);
      bytes.clear();
      bytes.shrink_to_fit();
      return WholeFileResult::kTooLarge;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace vordix
