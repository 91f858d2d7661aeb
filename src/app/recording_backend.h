// Records a session as a key script while another backend runs it: every
// poll (keys and polls that read nothing), every key of line input, and the
// seed that start-up used. With a KeyRecorder the script also goes to its
// file as it is played.
#pragma once

#include <memory>
#include <optional>

#include "app/key_recorder.h"
#include "app/key_script.h"
#include "app/wrapped_backend.h"

namespace vordix {

class RecordingBackend : public WrappedBackend {
 public:
  // `seed`: the fixed seed of the run, if any; otherwise the platform's
  // fixed seed, or else the first clock reading (which start-up hands to the
  // random generator), is recorded.
  RecordingBackend(std::unique_ptr<Backend> inner, std::optional<float> seed,
                   std::unique_ptr<KeyRecorder> live = nullptr);

  std::string PollKey(Platform& platform, PollKind kind) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;
  void Flush(Platform& platform) override;

  const KeyScript& script() const { return script_; }
  // The system's error number of the first write of the live file that
  // failed, else 0.
  int LiveWriteError() const { return live_ ? live_->WriteError() : 0; }

 private:
  void Record(const std::string& key);
  void NoteSeed(float seed);
  // Runs a service of the inner backend; when it ends the program (the
  // window closed, the script used up) the file is completed first.
  template <typename Service>
  auto Completing(Service service) -> decltype(service());
  KeyScript script_;
  std::unique_ptr<KeyRecorder> live_;
};

}  // namespace vordix
