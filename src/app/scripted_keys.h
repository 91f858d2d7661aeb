// A key script played into any backend, as if typed on its keyboard: each
// poll of the game reads the script's next entry (a key, or nothing for a
// wait), line input its next key. The backend still decides how time passes
// between them. When the script is used up the run ends as Esc would.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_script.h"
#include "app/wrapped_backend.h"

namespace vordix {

class ScriptedKeys : public WrappedBackend {
 public:
  explicit ScriptedKeys(std::unique_ptr<Backend> inner, const std::vector<ScriptEntry>& script = {});

  // Adds entries at the end of the script.
  void QueueKey(std::string key, std::int64_t count = 1);
  void QueueWait(std::int64_t polls);
  void QueueText(std::string_view text);  // one key per character
  // Entries not used yet (keys and waits, counted one by one).
  std::int64_t Remaining() const;
  // Drops the entries not used yet.
  void Clear() { script_.clear(); }

  std::string PollKey(Platform& platform, PollKind kind) override;
  std::string WaitKey(Platform& platform) override;

 private:
  std::deque<ScriptEntry> script_;
};

}  // namespace vordix
