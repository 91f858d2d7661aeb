// The port's own command-line options (they start with "--"); whatever else
// is on the command line forms the DOS-style command tail.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vordix {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> keysFile;        // --keys FILE
  std::optional<float> seed;                  // --seed S
  std::optional<std::string> dumpStateFile;   // --dump-state FILE
  std::optional<std::string> screenshotFile;  // --screenshot FILE
  std::optional<std::string> soundLogFile;    // --sound-log FILE
  std::optional<std::string> recordFile;      // --record FILE (window only)

  // The window's settings.
  double passesPerSecond = 0;  // --speed; 0: the default
  double stepNanoseconds = 0;  // --step (one busy-wait step); 0: the default
  int scale = 0;               // --scale N; 0: fit the desktop
  bool integerScale = false;   // --integer-scale
  bool fullscreen = false;     // --fullscreen
  int volume = -1;             // --volume 0..100; -1: the default

  std::string commandTail;  // the words that are not options, joined by blanks
};

// Parses argv[1..]. On a bad option or a missing value returns nothing and
// sets `error` to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

}  // namespace vordix
