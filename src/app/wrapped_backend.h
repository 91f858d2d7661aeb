// A backend around another one: every service goes to the inner backend
// unless the wrapper says otherwise. Key scripts, recordings and the sound
// log are wrappers, so they work the same around every backend.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/backend.h"

namespace vordix {

class WrappedBackend : public Backend {
 public:
  explicit WrappedBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

  std::string PollKey(Platform& platform, PollKind kind) override { return inner_->PollKey(platform, kind); }
  std::string WaitKey(Platform& platform) override { return inner_->WaitKey(platform); }
  void BusyWait(Platform& platform, long steps) override { inner_->BusyWait(platform, steps); }
  void PlayNote(Platform& platform, const Note& note) override { inner_->PlayNote(platform, note); }
  float SecondsSinceMidnight(Platform& platform) override { return inner_->SecondsSinceMidnight(platform); }
  void Flush(Platform& platform) override { inner_->Flush(platform); }
  void Waiting(Platform& platform, std::string_view note) override { inner_->Waiting(platform, note); }
  FileLock LockFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) override {
    return inner_->LockFile(file, waiting);
  }

  Backend& inner() { return *inner_; }

 private:
  std::unique_ptr<Backend> inner_;
};

}  // namespace vordix
