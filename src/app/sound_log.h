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
  SoundLog(std::unique_ptr<Backend> inner, std::ostream& log) : WrappedBackend(std::move(inner)), log_(log) {}

  void PlayNote(Platform& platform, const Note& note) override;

 private:
  std::ostream& log_;
};

}  // namespace vordix
