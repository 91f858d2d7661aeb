// Records a session as a key script while another backend runs it: every
// poll (keys and polls that read nothing), every key of line input, and the
// seed that start-up used.
#pragma once

#include <memory>

#include "app/key_script.h"
#include "platform/backend.h"

namespace vordix {

class RecordingBackend : public Backend {
 public:
  // `seed`: the fixed seed of the run, if any; otherwise the first clock
  // reading (which start-up hands to the random generator) is recorded.
  RecordingBackend(std::unique_ptr<Backend> inner, std::optional<float> seed);

  std::string PollKey(Platform& platform) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;

  Backend& inner() { return *inner_; }
  const KeyScript& script() const { return script_; }

 private:
  std::unique_ptr<Backend> inner_;
  KeyScript script_;
};

}  // namespace vordix
