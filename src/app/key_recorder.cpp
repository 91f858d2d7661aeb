#include "app/key_recorder.h"

#include <charconv>

namespace vordix {
namespace {

// A run of empty polls is written at the latest after this many, so that
// even a killed session leaves most of its record behind.
constexpr long kLongestPendingWait = 5000;

}  // namespace

std::string KeyScriptLine(std::string_view key) {
  if (key.size() == 2 && key[0] == '\0') {
    switch (key[1]) {
      case 'H': return "Up";
      case 'P': return "Down";
      case 'K': return "Left";
      case 'M': return "Right";
      default: return {};
    }
  }
  if (key.size() != 1) return {};
  const char c = key[0];
  switch (c) {
    case '\r': return "Enter";
    case '\x1b': return "Esc";
    case ' ': return "Space";
    case '\b': return "Backspace";
    case '\t': return "Tab";
    case '#': return "type #";  // a line starting with # is a comment
    default: break;
  }
  if (c > ' ' && c < 127) return std::string(1, c);
  return {};
}

std::string SingleText(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

KeyRecorder::KeyRecorder(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) error = "cannot write the recording " + path;
}

KeyRecorder::~KeyRecorder() {
  if (file_ == nullptr) return;
  Flush();
  std::fclose(file_);
}

void KeyRecorder::Seed(float seed) {
  if (seedWritten_) return;
  seedWritten_ = true;
  WriteLine("seed " + SingleText(seed));
}

void KeyRecorder::Poll(std::string_view key) {
  if (key.empty()) {
    if (++pendingWaits_ >= kLongestPendingWait) Flush();
    return;
  }
  const std::string line = KeyScriptLine(key);
  if (line.empty()) {  // not a key the game can be given in a script
    Poll({});
    return;
  }
  Flush();
  WriteLine(line);
}

void KeyRecorder::Flush() {
  if (pendingWaits_ > 0) {
    const long waits = pendingWaits_;
    pendingWaits_ = 0;
    WriteLine("wait " + std::to_string(waits));
  }
}

void KeyRecorder::WriteLine(const std::string& line) {
  if (file_ == nullptr) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace vordix
