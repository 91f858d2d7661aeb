// Text files: items read from a file taken whole into memory, and lines
// gathered in memory that replace the real file only when it is closed (see
// FileSave).
#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/platform.h"
#include "platform/whole_file.h"

namespace vordix {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// Passes over one line end: CR LF, LF or a lone CR.
void SkipLineEnd(const std::string& data, std::size_t& at) {
  if (at < data.size() && data[at] == '\r') ++at;
  if (at < data.size() && data[at] == '\n') ++at;
}

// The file as the player would look for it, and the system's reason.
std::string Detail(const std::filesystem::path& file, int error) {
  return FileErrorDetail(file.lexically_normal().string(), error);
}

}  // namespace

void Platform::OpenTextForReading(std::string_view name) {
  CloseFile();
  const std::filesystem::path file = FilePath(name);
  const std::string shown = file.lexically_normal().string();
  std::string reason;
  switch (ReadWholeFile(file, {kLargestTableFile, "a high-score table", false}, textData_, reason)) {
    case WholeFileResult::kRead: break;
    case WholeFileResult::kMissing:
    case WholeFileResult::kNotAFile: FatalError("File not found", shown + ": " + reason);
    default: FatalError("Path/File access error", shown + ": " + reason);
  }
  textName_ = shown;
  textPosition_ = 0;
}

std::string Platform::ReadItem() {
  const std::string& data = textData_;
  std::size_t& at = textPosition_;
  while (at < data.size() && Blank(data[at])) ++at;
  if (at >= data.size()) FatalError("Input past end of file", textName_ + ": it ends before every item was read");

  std::string item;
  if (data[at] == '"') {
    // To the closing quote, across line ends; a quote never closed runs to
    // the end of the file.
    const std::size_t start = ++at;
    at = std::min(data.find('"', at), data.size());
    item = data.substr(start, at - start);
    if (at < data.size() && data[at] == '"') ++at;
    while (at < data.size() && Blank(data[at])) ++at;
  } else {
    const std::size_t start = at;
    while (at < data.size() && data[at] != ',' && !LineEnd(data[at])) ++at;
    std::size_t end = at;
    while (end > start && Blank(data[end - 1])) --end;
    item = data.substr(start, end - start);
  }
  if (at < data.size() && data[at] == ',') {
    ++at;
  } else {
    SkipLineEnd(data, at);
  }
  return item;
}

float Platform::ReadNumberItem() { return NumberOfItem(ReadItem()); }

void Platform::OpenTextForWriting(std::string_view name) {
  CloseFile();
  const std::filesystem::path target = FilePath(name);
  // The one temporary name of older versions, left behind by a killed run.
  std::filesystem::path old = target;
  old += ".tmp";
  std::error_code ignored;
  std::filesystem::remove(old, ignored);
  if (!BeginSave(save_, target)) FatalError("Path/File access error", Detail(target, save_.error));
}

void Platform::WriteLine(std::string_view text) {
  if (save_.fd < 0) FatalError("Bad file mode");
  save_.data.append(text);
  save_.data.append("\r\n");
}

// A file being written replaces its target only when every byte of it has
// reached the disk; when anything fails the old file stays as it was.
void Platform::CloseFile() {
  textData_.clear();
  textPosition_ = 0;
  if (save_.fd < 0) return;
  const std::filesystem::path target = save_.target;
  switch (FinishSave(save_)) {
    case SaveResult::kSaved: return;
    case SaveResult::kDiskFull: FatalError("Disk full", Detail(target, save_.error));
    case SaveResult::kAccessError: FatalError("Path/File access error", Detail(target, save_.error));
  }
}

}  // namespace vordix

namespace vordix {

FileLock Platform::LockFile(std::string_view name) {
  // A save of another copy takes a moment; only a longer wait is worth a word.
  constexpr double kQuietSeconds = 1.0;
  const std::string note = "Waiting: " + std::string(name) + " is in use";
  bool told = false;
  return backend().LockFile(FilePath(name), [&](double waited) {
    if (waited < 0) {
      if (told) backend().Waiting(*this, "");
    } else if (waited >= kQuietSeconds) {
      told = true;
      backend().Waiting(*this, note);
    }
  });
}

}  // namespace vordix
