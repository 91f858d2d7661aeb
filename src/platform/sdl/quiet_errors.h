// Silences the libraries under SDL (sound servers, display protocols) that
// write their own complaints on the error output while SDL looks for a
// device; the game says what went wrong in one line of its own.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vordix {

// Sends the process's error output nowhere while it lives.
class QuietErrors {
 public:
  QuietErrors() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~QuietErrors() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace vordix
