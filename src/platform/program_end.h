// Ending the program: Esc, or a fatal runtime error such as "File not found".
// Thrown from anywhere in the game and caught in main, which writes the
// end-of-run outputs and exits with `status`.
#pragma once

#include <string>
#include <utility>

namespace vordix {

struct ProgramEnd {
  int status = 0;
  std::string message;  // empty for a normal end
};

[[noreturn]] inline void EndProgram(int status, std::string message = {}) {
  throw ProgramEnd{status, std::move(message)};
}

// A runtime error: the message and exit status 1.
[[noreturn]] inline void FatalError(std::string message) { EndProgram(1, std::move(message)); }

}  // namespace vordix
