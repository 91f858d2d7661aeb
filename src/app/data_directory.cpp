#include "app/data_directory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/file_paths.h"

namespace vordix {
namespace fs = std::filesystem;

const char* const kGameFiles[3] = {"vordix1.dat", "vordix2.dat", "highscor.dat"};

namespace {

// Files copied from a DOS disk may have their names in capitals.
bool HoldsTitlePicture(const fs::path& folder) {
  std::error_code ignored;
  return fs::is_regular_file(FindFile(folder, kGameFiles[0]), ignored);
}

// The player's data folder, or nothing when the environment names none.
fs::path PlayerFolder(const DirectorySettings& settings) {
  // A relative $XDG_DATA_HOME is to be ignored.
  if (!settings.dataHome.empty() && fs::path(settings.dataHome).is_absolute()) {
    return fs::path(settings.dataHome) / "vordix";
  }
  if (!settings.home.empty()) return fs::path(settings.home) / ".local" / "share" / "vordix";
  return {};
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Copies through a temporary name, so that an interrupted copy never leaves a
// half-written file under the real name. An existing file is replaced only
// when `refresh` is set and it differs from the source.
bool CopyFile(const fs::path& from, const fs::path& to, bool refresh) {
  std::error_code error;
  if (fs::exists(to, error) && (!refresh || SameBytes(from, to))) return true;
  fs::path partial = to;
  partial += ".part";
  fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
  if (!error && (refresh || !fs::exists(to))) fs::rename(partial, to, error);
  if (error) {
    fs::remove(partial, error);
    return false;
  }
  fs::remove(partial, error);
  return true;
}

}  // namespace

fs::path ChooseGameDirectory(const DirectorySettings& settings, std::string& warning) {
  if (HoldsTitlePicture(settings.current)) return settings.current;
  const fs::path folder = PlayerFolder(settings);
  if (folder.empty()) {
    warning = "neither $XDG_DATA_HOME nor $HOME is set; running in the current directory";
    return settings.current;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    warning = "cannot make " + folder.string() + "; running in the current directory";
    return settings.current;
  }
  for (const fs::path& source : settings.sources) {
    if (!HoldsTitlePicture(source)) continue;
    // The pictures follow the installed game; the high-score table is the
    // player's from its first copy on.
    std::string failed;
    for (const char* name : kGameFiles) {
      const bool picture = std::string_view(name) != "highscor.dat";
      const fs::path from = FindFile(source, name);
      if (fs::is_regular_file(from, error) && !CopyFile(from, FindFile(folder, name), picture)) {
        failed += (failed.empty() ? "" : ", ") + from.string();
      }
    }
    if (!failed.empty()) warning = "cannot copy " + failed + " to " + folder.string();
    break;
  }
  return folder;
}

DirectorySettings ThisProcessDirectorySettings() {
  DirectorySettings settings;
  std::error_code error;
  settings.current = fs::current_path(error);
  if (error) settings.current = ".";
  if (const char* value = std::getenv("XDG_DATA_HOME")) settings.dataHome = value;
  if (const char* value = std::getenv("HOME")) settings.home = value;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path folder = executable.parent_path();
    settings.sources.push_back((folder / ".." / "share" / "vordix").lexically_normal());
    settings.sources.push_back(folder / "data");
  }
#ifdef VORDIX_INSTALL_DATA_DIR
  settings.sources.emplace_back(VORDIX_INSTALL_DATA_DIR);
#endif
  return settings;
}

}  // namespace vordix
