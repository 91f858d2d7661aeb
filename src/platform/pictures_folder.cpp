/*
 * Works out the screenshot folder and file names. ThisProcessPicturesSettings copies the
 * environment into plain strings, and ScreenshotFolder decides from those strings alone, reading
 * user-dirs.dirs only when the variable gives no absolute path. An empty path means that no folder
 * was found; nothing here creates one.
 */
#include "platform/pictures_folder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace vordix {
namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line
// XDG_PICTURES_DIR="$HOME/Pictures" (the only form it allows: a path
// in quotes, absolute or starting with $HOME).
std::string FromUserDirs(const std::filesystem::path& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    // The key must start the line, so commented or indented entries are passed over.
    if (line.rfind(kKey, 0) != 0) continue;
    const std::size_t close = line.find('"', kKey.size());
    if (close == std::string::npos) continue;
    std::string value = line.substr(kKey.size(), close - kKey.size());
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // Drops the five characters of $HOME: with home "/home/a", "$HOME/Pictures" becomes
      // "/home/a/Pictures".
      value = home + value.substr(5);
    }
    // No break here: a later valid entry replaces an earlier one.
    found = value;
  }
  return found;
}

}  // namespace

std::filesystem::path ScreenshotFolder(const PicturesSettings& settings) {
  std::string pictures = settings.picturesDir;
  // A relative path counts as unset, since it would depend on the working directory.
  if (pictures.empty() || pictures[0] != '/') {
    std::filesystem::path config;
    if (!settings.configHome.empty() && settings.configHome[0] == '/') {
      config = settings.configHome;
    } else if (!settings.home.empty()) {
      config = std::filesystem::path(settings.home) / ".config";
    }
    pictures = config.empty() ? std::string() : FromUserDirs(config / "user-dirs.dirs", settings.home);
  }
  if (pictures.empty() || pictures[0] != '/') return {};
  return std::filesystem::path(pictures) / "vordix";
}

PicturesSettings ThisProcessPicturesSettings() {
  PicturesSettings settings;
  if (const char* value = std::getenv("XDG_PICTURES_DIR")) settings.picturesDir = value;
  if (const char* value = std::getenv("XDG_CONFIG_HOME")) settings.configHome = value;
  if (const char* value = std::getenv("HOME")) settings.home = value;
  return settings;
}

std::string ScreenshotName(long long millisecondsSinceEpoch) {
  const std::time_t seconds = static_cast<std::time_t>(millisecondsSinceEpoch / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char name[64];
  // Zero-padded fields, largest unit first, make name order follow local time; the remainder after
  // whole seconds gives the milliseconds.
  std::snprintf(name, sizeof name, "vordix-%04d%02d%02d-%02d%02d%02d-%03d.png", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millisecondsSinceEpoch % 1000));
  return name;
}

}  // namespace vordix
