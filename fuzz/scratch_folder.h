// The folder a fuzz target writes its files in: a fresh one under $TMPDIR
// when it is set (the fuzz gate points it at a memory-backed folder of its
// own), else under /dev/shm when there is one, else under the system's
// temporary folder. Memory-backed, the game's file services (which sync
// every file they write) cost little. The folder is removed when the target
// exits normally; the gate removes what a crashed target leaves.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vordix::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  // Never destroyed, so that the removal at exit still has its name.
  static const std::filesystem::path* const folder = [] {
    std::error_code error;
    std::filesystem::path base;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') {
      base = tmpdir;
    } else if (std::filesystem::is_directory("/dev/shm", error)) {
      base = "/dev/shm";
    } else {
      base = std::filesystem::temp_directory_path();
    }
    std::string pattern = (base / "vordix-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

}  // namespace vordix::fuzz
