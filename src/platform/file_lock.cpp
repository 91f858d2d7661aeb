#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/file_paths.h"

namespace vordix {
namespace fs = std::filesystem;

namespace {

// "<name>.<8 letters or digits>.tmp", as a save names its temporary.
bool TemporaryOf(const std::string& candidate, const std::string& name) {
  constexpr std::size_t kMark = 8;
  if (candidate.size() != name.size() + 1 + kMark + 4) return false;
  return candidate.compare(0, name.size(), name) == 0 && candidate[name.size()] == '.' &&
         candidate.compare(candidate.size() - 4, 4, ".tmp") == 0;
}

void RemoveLeftTemporaries(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const std::string name = file.filename().string();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (TemporaryOf(it->path().filename().string(), name)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace

FileLock::FileLock(const fs::path& file) {
  const fs::path target = FollowLinks(file);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int result;
  do { result = ::flock(fd_, LOCK_EX); } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  RemoveLeftTemporaries(target);
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  fd_ = -1;
  if (release_) std::exchange(release_, nullptr)();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    release_ = std::exchange(other.release_, nullptr);
  }
  return *this;
}

}  // namespace vordix
