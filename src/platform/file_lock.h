// Keeping other copies of the game away from a file while one of them reads,
// changes and writes it back (two games ending together in one folder).
#pragma once

#include <filesystem>
#include <functional>
#include <utility>

namespace vordix {

// While it lives, no other FileLock on a file in the same folder is granted:
// they wait. The lock is on the folder that really holds the file (links
// followed), so it outlives the renames of a save, and it is advisory: it
// keeps out only those that ask for it. Where no lock can be had (a folder
// that cannot be opened), it holds nothing and the game goes on.
//
// Taking it also removes the temporaries of saves of that file that a killed
// run left behind: every save that holds the lock removes or renames its own
// before letting go.
class FileLock {
 public:
  // Told how long the wait has lasted, in seconds, about ten times a second
  // while another holds the lock, and once more with -1 when it is over.
  using WaitReport = std::function<void(double secondsWaited)>;

  FileLock() = default;
  explicit FileLock(const std::filesystem::path& file, const WaitReport& waiting = {});
  // A lock kept by other means (the browser's, across its tabs): `release`
  // lets go of it when this one goes.
  explicit FileLock(std::function<void()> release) : release_(std::move(release)) {}
  ~FileLock();
  FileLock(FileLock&& other) noexcept : fd_(other.fd_), release_(std::move(other.release_)) {
    other.fd_ = -1;
    other.release_ = nullptr;
  }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0 || release_ != nullptr; }

 private:
  void Release();

  int fd_ = -1;
  std::function<void()> release_;
};

}  // namespace vordix
