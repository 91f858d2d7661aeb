#include "app/key_recorder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "app/key_script.h"

namespace vordix {
namespace {

// A run of empty polls is written at the latest after this many.
constexpr std::int64_t kLongestRun = 5000;

// The lines of one entry, without the heading of a whole script.
std::string EntryLines(const ScriptEntry& entry) {
  KeyScript one;
  one.entries.push_back(entry);
  std::string text = FormatKeyScript(one);
  const std::size_t heading = text.find('\n');
  return heading == std::string::npos ? text : text.substr(heading + 1);
}

}  // namespace

KeyRecorder::KeyRecorder(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return;
  }
  Write("# vordix key script\n");
}

KeyRecorder::~KeyRecorder() {
  if (file_ == nullptr) return;
  Flush();
  std::fclose(file_);
}

void KeyRecorder::Seed(float seed) {
  if (seedWritten_) return;
  seedWritten_ = true;
  KeyScript header;
  header.seed = seed;
  std::string text = FormatKeyScript(header);
  Write(text.substr(text.find('\n') + 1));
}

void KeyRecorder::Poll(const std::string& key) {
  if (key.empty()) {
    if (!hasPending_) pending_ = ScriptEntry{true, {}, 0};
    hasPending_ = true;
    if (++pending_.count >= kLongestRun) Flush();
    return;
  }
  // A key is written at once: the last one (Esc) ends the session.
  Flush();
  Write(EntryLines(ScriptEntry{false, key, 1}));
}

void KeyRecorder::Flush() {
  if (!hasPending_) return;
  hasPending_ = false;
  Write(EntryLines(pending_));
}

void KeyRecorder::Write(const std::string& text) {
  if (file_ == nullptr || text.empty()) return;
  errno = 0;
  const bool written = std::fputs(text.c_str(), file_) >= 0 && std::fflush(file_) == 0;
  if (!written && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
}

}  // namespace vordix
