// A fresh game on a headless platform, for tests that call one routine and
// look at what it changed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scripted_keys.h"
#include "core/game.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"

namespace vordix::testing {

class TestGame {
 public:
  TestGame();
  Game& game() { return *game_; }
  Platform& platform() { return *platform_; }
  HeadlessBackend& backend() { return *backend_; }
  // The keys the game reads, queued by the test.
  ScriptedKeys& keys() { return *keys_; }
  // The music strings played so far, in order.
  std::vector<std::string> Music() const;

 private:
  HeadlessBackend* backend_;
  ScriptedKeys* keys_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Game> game_;
};

// A fresh empty directory under the system's temporary folder, removed when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vordix::testing
