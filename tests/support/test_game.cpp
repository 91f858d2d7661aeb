/*
 * Sets up a headless game for one test and provides temporary folders. The platform owns the
 * scripted keys, which take over the backend, while TestGame keeps plain pointers to both.
 */
#include "support/test_game.h"

#include <unistd.h>
#include <atomic>
#include <random>

namespace vordix::testing {

TestGame::TestGame() {
  auto backend = std::make_unique<HeadlessBackend>();
  // Taken before the move, which leaves the unique_ptr empty.
  backend_ = backend.get();
  auto keys = std::make_unique<ScriptedKeys>(std::move(backend));
  keys_ = keys.get();
  platform_ = std::make_unique<Platform>(std::move(keys));
  platform_->SetGraphicsMode();
  game_ = std::make_unique<Game>(*platform_);
}

std::vector<std::string> TestGame::Music() const {
  std::vector<std::string> music;
  for (const Note& note : backend_->notes) music.push_back(note.music);
  return music;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The process id separates parallel test runs, and the counter separates folders within one run.
  path_ = std::filesystem::temp_directory_path() / ("vordix-test-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(counter++) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vordix::testing
