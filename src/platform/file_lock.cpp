#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>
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

FileLock::FileLock(const fs::path& file, const WaitReport& waiting) {
  const fs::path target = FollowLinks(file);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Asked again every tenth of a second, so that the one waiting can say
  // why it stands still (and a window stays alive meanwhile).
  constexpr auto kAskAgain = std::chrono::milliseconds(100);
  const auto start = std::chrono::steady_clock::now();
  bool waited = false;
  int result;
  try {
    for (;;) {
      result = ::flock(fd, LOCK_EX | LOCK_NB);
      if (result == 0 || (errno != EWOULDBLOCK && errno != EINTR)) break;
      waited = true;
      if (waiting) waiting(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      std::this_thread::sleep_for(kAskAgain);
    }
    if (waited && waiting) waiting(-1);
  } catch (...) {
    ::close(fd);  // the one waiting gave up (its window was closed)
    throw;
  }
  if (result != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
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
