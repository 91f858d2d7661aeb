// Keeping other copies of the game away from a file while one of them reads,
// changes and writes it back (two games ending together in one folder).
#pragma once

#include <filesystem>
#include <functional>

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
  ~FileLock();
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace vordix
