#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>

#include "platform/file_paths.h"

namespace vordix {
namespace fs = std::filesystem;

namespace {

// A name no other save uses: "<target>.<8 letters or digits>.tmp".
fs::path TemporaryName(const fs::path& target, std::random_device& random) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string mark;
  for (int i = 0; i < 8; ++i) mark += kLetters[random() % kLetters.size()];
  fs::path name = target;
  name += "." + mark + ".tmp";
  return name;
}

// Creates a temporary beside the target; -1 (errno set) when the folder takes
// no new file.
int CreateTemporary(FileSave& save, const struct stat* old) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name = TemporaryName(save.target, random);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    if (old != nullptr) {
      // The new table is the old one's: same permission bits, and the same
      // owner where the system lets us.
      (void)::fchmod(fd, old->st_mode & 07777);
      if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) (void)::fchown(fd, old->st_uid, old->st_gid);
    }
    save.temporary = name;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void SyncFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

void Reset(FileSave& save) {
  if (save.fd >= 0) ::close(save.fd);
  save = FileSave{};
}

// Writes at an offset, as WriteAll does.
bool WriteAllAt(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

// The new bytes over the old, the rest cut off, then to the disk. What the
// old file lacks room for is written first, past its end: when the disk
// cannot take it, the file is cut back to its old length and the old table
// is still whole. Only then are the old bytes overwritten, which needs no
// new room.
SaveResult RewriteInPlace(FileSave& save, int fd) {
  struct stat old {};
  bool written = ::fstat(fd, &old) == 0;
  const auto oldSize = static_cast<std::size_t>(written ? old.st_size : 0);
  const std::string_view data = save.data;
  if (written && data.size() > oldSize) {
    written = WriteAllAt(fd, data.substr(oldSize), static_cast<off_t>(oldSize)) && ::fsync(fd) == 0;
    if (!written) {
      save.error = errno;
      (void)::ftruncate(fd, static_cast<off_t>(oldSize));
      (void)::fsync(fd);
      ::close(fd);
      return SaveResult::kDiskFull;
    }
  }
  written = written && WriteAllAt(fd, data.substr(0, std::min(oldSize, data.size())), 0) &&
            ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
  if (!written) save.error = errno;
  const bool closed = ::close(fd) == 0;
  if (written && !closed) save.error = errno;
  return written && closed ? SaveResult::kSaved : SaveResult::kDiskFull;
}

}  // namespace

bool BeginSave(FileSave& save, const fs::path& target) {
  Reset(save);
  save.target = FollowLinks(target);
  struct stat old {};
  const bool exists = ::stat(save.target.c_str(), &old) == 0;
  save.fd = CreateTemporary(save, exists ? &old : nullptr);
  // A folder the player cannot write may still hold a table the player can.
  if (save.fd < 0 && exists && S_ISREG(old.st_mode)) { save.fd = ::open(save.target.c_str(), O_WRONLY | O_CLOEXEC); }
  if (save.fd < 0) {
    const int error = errno;
    Reset(save);
    save.error = error;
    return false;
  }
  return true;
}

SaveResult FinishSave(FileSave& save) {
  if (save.temporary.empty()) {
    const SaveResult result = RewriteInPlace(save, save.fd);
    const int error = save.error;
    save.fd = -1;
    Reset(save);
    save.error = error;
    return result;
  }
  save.error = 0;
  const bool written = WriteAll(save.fd, save.data) && ::fsync(save.fd) == 0;
  if (!written) save.error = errno;
  const bool closed = ::close(save.fd) == 0;
  if (written && !closed) save.error = errno;
  save.fd = -1;
  SaveResult result = SaveResult::kSaved;
  if (!written || !closed) {
    result = SaveResult::kDiskFull;
  } else if (::rename(save.temporary.c_str(), save.target.c_str()) != 0) {
    save.error = errno;
    // A table the player may write but not replace (someone else's, in a
    // shared folder) is rewritten in place.
    const int fd = errno == EACCES || errno == EPERM ? ::open(save.target.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    result = fd >= 0 ? RewriteInPlace(save, fd) : SaveResult::kAccessError;
    ::unlink(save.temporary.c_str());
  } else {
    SyncFolder(save.target);  // makes the rename itself last
  }
  if (!written || !closed) ::unlink(save.temporary.c_str());
  const int error = save.error;
  Reset(save);
  save.error = error;
  return result;
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes, std::string& error, int* systemError) {
  const fs::path target = FollowLinks(path);
  struct stat old {};
  bool written = false;
  int reason = 0;
  if (::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
    // A device or a pipe (/dev/stdout): written as it is, nothing to leave.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    written = fd >= 0 && WriteAll(fd, bytes);
    reason = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
      written = false;
      reason = errno;
    }
  } else {
    FileSave save;
    if (BeginSave(save, target)) {
      save.data.assign(bytes);
      written = FinishSave(save) == SaveResult::kSaved;
    }
    reason = save.error;
  }
  if (!written) {
    if (reason == 0) reason = EIO;  // never "Success" for a failure
    error = "cannot write " + path.string() + ": " + std::strerror(reason);
    if (systemError != nullptr) *systemError = reason;
  }
  return written;
}

void AbandonSave(FileSave& save) {
  if (save.fd >= 0 && !save.temporary.empty()) ::unlink(save.temporary.c_str());
  Reset(save);
}

}  // namespace vordix
