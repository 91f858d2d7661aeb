/*
 * Feeds a queue of scripted keys and waits to the wrapped backend. Each use lowers the front
 * entry's count by one, and the entry leaves the queue when none is left. A poll uses up a key or
 * one step of a wait, line input passes over waits, and an empty queue ends the program.
 */
#include "app/scripted_keys.h"

#include <cstdint>
#include <utility>

#include "platform/platform.h"
#include "platform/program_end.h"

namespace vordix {

ScriptedKeys::ScriptedKeys(std::unique_ptr<Backend> inner, const std::vector<ScriptEntry>& script)
    : WrappedBackend(std::move(inner)), script_(script.begin(), script.end()) {}

void ScriptedKeys::QueueKey(std::string key, std::int64_t count) {
  if (count > 0) script_.push_back({false, std::move(key), count});
}

void ScriptedKeys::QueueWait(std::int64_t polls) {
  if (polls > 0) script_.push_back({true, {}, polls});
}

void ScriptedKeys::QueueText(std::string_view text) {
  if (!text.empty()) script_.push_back({false, std::string(text), static_cast<std::int64_t>(text.size()), true});
}

std::int64_t ScriptedKeys::Remaining() const {
  std::int64_t total = 0;
  for (const auto& entry : script_) {
    // Compared before adding, so the sum stops at INT64_MAX instead of overflowing.
    if (entry.count > INT64_MAX - total) return INT64_MAX;
    total += entry.count;
  }
  return total;
}

// The key goes into the keyboard buffer just before the backend's own poll
// reads it, so the poll keeps its place in the backend's time.
std::string ScriptedKeys::PollKey(Platform& platform, PollKind kind) {
  if (script_.empty()) EndProgram(0);
  ScriptEntry& entry = script_.front();
  // NextKey is asked before the count is lowered, and its answer is copied before the entry can be
  // popped.
  if (!entry.wait) platform.keyBuffer.Push(std::string(NextKey(entry)));
  if (--entry.count <= 0) script_.pop_front();
  return WrappedBackend::PollKey(platform, kind);
}

// Waits count polls, so those at the front are dropped whole here: after a wait of 5 and then a
// key, the key is typed at once.
std::string ScriptedKeys::WaitKey(Platform& platform) {
  while (!script_.empty() && script_.front().wait) script_.pop_front();
  if (script_.empty()) EndProgram(0);
  ScriptEntry& entry = script_.front();
  platform.keyBuffer.Push(std::string(NextKey(entry)));
  if (--entry.count <= 0) script_.pop_front();
  return WrappedBackend::WaitKey(platform);
}

}  // namespace vordix
