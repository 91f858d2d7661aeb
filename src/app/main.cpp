// Placeholder start: runs the game headless until its keys are used up.
#include <cstdio>
#include <memory>

#include "core/game.h"
#include "core/main_loop.h"
#include "platform/headless_backend.h"

int main() {
  using namespace vordix;
  Platform platform(std::make_unique<HeadlessBackend>());
  Game game(platform);
  try {
    RunProgram(game);
  } catch (const ProgramEnd& end) {
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
    return end.status;
  }
  return 0;
}
