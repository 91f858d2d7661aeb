// The folder a game from a blank hall of fame is played in (a world run, or
// the replay of one): a temporary folder holding the game's two pictures and
// a blank table, removed with what is in it when the run is over. The
// player's own table is never read or written.
#pragma once

#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace vordix {

class BlankTableFolder {
 public:
  // Makes the folder, copies the pictures from the game's directory into it
  // and moves the game there. On failure `error` says why and made() is
  // false; the game stays where it was.
  BlankTableFolder(Platform& platform, std::string& error);
  ~BlankTableFolder();
  BlankTableFolder(const BlankTableFolder&) = delete;
  BlankTableFolder& operator=(const BlankTableFolder&) = delete;

  bool made() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vordix
