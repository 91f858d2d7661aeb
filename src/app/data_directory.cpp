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

bool HoldsPictures(const fs::path& folder) {
  std::error_code ignored;
  return fs::is_regular_file(FindFile(folder, kGameFiles[0]), ignored) &&
         fs::is_regular_file(FindFile(folder, kGameFiles[1]), ignored);
}

// A new folder for this run under `temporary`, filled from the first source
// that can give both pictures; its high-score table is the player's when
// `player` has one. Empty when there is no such source or no such folder.
fs::path FolderForThisRun(const DirectorySettings& settings, const fs::path& player) {
  if (settings.temporary.empty()) return {};
  for (const fs::path& source : settings.sources) {
    if (!HoldsPictures(source)) continue;
    std::string pattern = (settings.temporary / "vordix-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path folder = pattern;
    std::error_code error;
    bool filled = true;
    for (const char* name : kGameFiles) {
      fs::path from = FindFile(source, name);
      if (std::string_view(name) == "highscor.dat" && !player.empty() &&
          fs::is_regular_file(FindFile(player, name), error)) {
        from = FindFile(player, name);
      }
      if (fs::is_regular_file(from, error)) filled = CopyFile(from, folder / name, false) && filled;
    }
    if (filled && HoldsPictures(folder)) return folder;
    fs::remove_all(folder, error);
  }
  return {};
}

fs::path ChooseFolder(const DirectorySettings& settings, std::string& warning);

// When the player's folder cannot be used: a folder for this run, or the
// current directory.
fs::path Elsewhere(const DirectorySettings& settings, const fs::path& player, const std::string& why,
                   std::string& warning) {
  const fs::path folder = FolderForThisRun(settings, player);
  if (folder.empty()) {
    warning = why + "; running in the current directory";
    return settings.current;
  }
  warning = why + "; the pictures come from the installation and the high-score table is kept in " + folder.string() +
            " for this run only";
  return folder;
}

}  // namespace

fs::path ChooseGameDirectory(const DirectorySettings& settings, std::string& warning, bool* forThisRun) {
  const fs::path chosen = ChooseFolder(settings, warning);
  if (forThisRun != nullptr) {
    *forThisRun = !settings.temporary.empty() && chosen != settings.current &&
                  chosen.parent_path() == settings.temporary && chosen.filename().string().rfind("vordix-", 0) == 0;
  }
  return chosen;
}

namespace {

fs::path ChooseFolder(const DirectorySettings& settings, std::string& warning) {
  if (HoldsTitlePicture(settings.current)) return settings.current;
  const fs::path folder = PlayerFolder(settings);
  if (folder.empty()) return Elsewhere(settings, folder, "neither $XDG_DATA_HOME nor $HOME is set", warning);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    return Elsewhere(settings, folder, "cannot make " + folder.string() + (error ? " (" + error.message() + ")" : ""),
                     warning);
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
    if (!failed.empty()) {
      warning = "cannot copy " + failed + " to " + folder.string();
      // Without its pictures the game would be no game: elsewhere, if it can.
      if (!HoldsPictures(folder)) {
        std::string elsewhere;
        const fs::path chosen = Elsewhere(settings, folder, warning, elsewhere);
        if (chosen != settings.current) {
          warning = elsewhere;
          return chosen;
        }
      }
    }
    break;
  }
  return folder;
}

}  // namespace

DirectorySettings ThisProcessDirectorySettings() {
  DirectorySettings settings;
  std::error_code error;
  settings.current = StartingDirectory();
  if (const char* value = std::getenv("XDG_DATA_HOME")) settings.dataHome = value;
  if (const char* value = std::getenv("HOME")) settings.home = value;
  settings.temporary = fs::temp_directory_path(error);
  if (error) settings.temporary.clear();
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
