// The command line: the port's own options, then the game in a window or
// headless.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/help_text.h"
#include "app/parse_options.h"
#include "app/run.h"
#include "app/version.h"
#include "app/world_run.h"

#if VORDIX_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

int main(int argc, char** argv) {
  using namespace vordix;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const std::optional<Options> options = ParseOptions(arguments, error);
  if (!options) {
    std::fprintf(stderr, "vordix: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(HelpText(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("%s\n", VersionText());
    return 0;
  }
  WindowMaker window;
#if VORDIX_HAVE_SDL
  window = MakeSdlBackend;
#endif
  if (options->worldSendFile) return SendWorldRecording(*options, std::cout, std::cerr);
  if (options->worldBoard) return RunWorldGame(*options, window, std::cout, std::cerr);
  return RunFromOptions(*options, window, std::cerr);
}
