// What the command line asks for: the port's own options (they start with
// "--") and the DOS-style command tail that the rest forms. The options are
// described and read by the table in app/option_table.h, through
// app/parse_options.h.
#pragma once

#include <optional>
#include <string>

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

  // The window's settings; nothing: not given, the settings file's or the
  // default (see OptionTable()) holds.
  std::optional<double> passesPerSecond;  // --speed
  std::optional<double> stepNanoseconds;  // --step (one busy-wait step)
  std::optional<int> scale;               // --scale N
  bool integerScale = false;              // --integer-scale
  bool fullscreen = false;                // --fullscreen
  std::optional<int> volume;              // --volume 0..100
  std::optional<bool> soundHolds;         // --sound-holds on|off

  // The world table (app/world_run.h).
  std::optional<std::string> worldBoard;     // --world daily|open
  std::optional<std::string> worldServer;    // --world-server URL
  std::optional<std::string> worldSendFile;  // --world-send FILE
  bool blankTable = false;                   // --blank-table

  std::string commandTail;  // the words that are not options, joined by blanks
};

}  // namespace vordix
