#pragma once

namespace vordix {

// What --help prints: the options, the keys and the files.
const char* HelpText();

}  // namespace vordix
