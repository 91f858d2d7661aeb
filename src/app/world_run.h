// The window's way to the world table: --world BOARD plays one game from the
// seed the table gives and sends it; --world-send FILE sends a recording
// made another way (the table takes it only when it was played from a seed
// it gave for that run).
#pragma once

#include <ostream>

#include "app/options.h"
#include "app/run.h"

namespace vordix {

// The exit status: 0 when the table answered about the run (on the board or
// not), 1 when it refused it, gave an error or could not be reached, 2 for
// a bad command line (or a build without the world table).
int RunWorldGame(const Options& options, const WindowMaker& window, std::ostream& out, std::ostream& errors);
int SendWorldRecording(const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace vordix
