// Finding the game's files: names as the game spells them, files as a DOS
// copy may have named them, tables kept elsewhere behind a link, and the
// directory the program started in.
#pragma once

#include <filesystem>
#include <string_view>

namespace vordix {

// The file `name` in `folder`. A file of exactly that name wins; otherwise
// one whose name differs only in letter case (HIGHSCOR.DAT from a DOS copy),
// the first in name order when there are several; otherwise folder/name.
std::filesystem::path FindFile(const std::filesystem::path& folder, std::string_view name);

// Where the path leads when its symbolic links are followed (also to a target
// that does not exist yet). The path itself when it is no link, or when the
// links go round in a loop.
std::filesystem::path FollowLinks(std::filesystem::path path);

// The directory the program was started in ("." when the system cannot
// say).
std::filesystem::path StartingDirectory();

}  // namespace vordix
