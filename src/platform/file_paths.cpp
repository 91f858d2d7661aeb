/*
 * Looks paths up through error codes, so a failed query yields a fallback path instead of an
 * exception. The functions share no state and can be called in any order. None of them opens or
 * creates the file it names.
 */
#include "platform/file_paths.h"

#include <string>
#include <system_error>

namespace vordix {
namespace fs = std::filesystem;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

fs::path FindFile(const fs::path& folder, std::string_view name) {
  fs::path exact = folder / std::string(name);
  std::error_code error;
  // symlink_status looks at the link itself, so an exact name that is a dangling link still wins.
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  std::string found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (SameIgnoringCase(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  return found.empty() ? exact : folder / found;
}

fs::path FollowLinks(fs::path path) {
  const fs::path start = path;
  std::error_code error;
  // Forty links, as the system allows, then it is a loop.
  for (int hop = 0; hop < 40; ++hop) {
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path link = fs::read_symlink(path, error);
    if (error) return path;
    // A relative target counts from the link's own folder: a/b linking to ../c gives a/../c.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return start;
}

fs::path StartingDirectory() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? fs::path(".") : current;
}

}  // namespace vordix
