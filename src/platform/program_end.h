// Ending the program: Esc, or a fatal runtime error such as "File not found".
// Thrown from anywhere in the game and caught in main, which writes the
// end-of-run outputs and exits with `status`.
#pragma once

#include <cstring>
#include <string>
#include <utility>

namespace vordix {

struct ProgramEnd {
  int status = 0;
  std::string message;  // empty for a normal end
  // What the player needs to put it right, shown under the message: the
  // file and the system's reason ("highscor.dat: No such file or directory").
  std::string detail;
};

[[noreturn]] inline void EndProgram(int status, std::string message = {}, std::string detail = {}) {
  throw ProgramEnd{status, std::move(message), std::move(detail)};
}

// A runtime error: the message (exactly as the game's rules word it), a
// detail line, and exit status 1.
[[noreturn]] inline void FatalError(std::string message, std::string detail = {}) {
  EndProgram(1, std::move(message), std::move(detail));
}

// "name: reason" for a file and the system's error number.
inline std::string FileErrorDetail(const std::string& name, int error) { return name + ": " + std::strerror(error); }

}  // namespace vordix
