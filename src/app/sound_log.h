// The sound log around any backend: one line for every note played, with the
// music string it came from, its frequency and the milliseconds of its tone
// and silence ("L24O3C 523 72 10").
#pragma once

#include <memory>
#include <ostream>

#include "app/wrapped_backend.h"

namespace vordix {

class SoundLog : public WrappedBackend {
 public:
  // `error`, when given, takes the system's error number of the first line
  // that could not be written (a full disk), for the message at the end.
  SoundLog(std::unique_ptr<Backend> inner, std::ostream& log, int* error = nullptr)
      : WrappedBackend(std::move(inner)), log_(log), error_(error) {}

  void PlayNote(Platform& platform, const Note& note) override;

 private:
  std::ostream& log_;
  int* error_;
  bool failed_ = false;
};

}  // namespace vordix
