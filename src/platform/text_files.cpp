// Text files: items read from a file taken whole into memory, and lines
// gathered in memory that replace the real file only when it is closed (see
// FileSave).
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <system_error>

#include "platform/decimal.h"
#include "platform/platform.h"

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
  if (!FileExists(name)) FatalError("File not found", Detail(file, ENOENT));
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) FatalError("Path/File access error", Detail(file, errno != 0 ? errno : EACCES));
  textName_ = file.lexically_normal().string();
  textData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// The item's leading decimal number ("125", "-2.5", ".5", "1.5E+07"); 0 when
// it does not start with one. Numbers too large for a single give the
// largest single.
float Platform::ReadNumberItem() {
  const std::string item = ReadItem();
  std::size_t at = 0;
  bool negative = false;
  if (at < item.size() && (item[at] == '+' || item[at] == '-')) negative = item[at++] == '-';
  std::string number;
  std::size_t mantissaDigits = 0;
  for (; at < item.size() && item[at] >= '0' && item[at] <= '9'; ++at, ++mantissaDigits) number += item[at];
  if (at < item.size() && item[at] == '.') {
    number += item[at++];
    for (; at < item.size() && item[at] >= '0' && item[at] <= '9'; ++at, ++mantissaDigits) number += item[at];
  }
  if (mantissaDigits == 0) return 0;
  if (at < item.size() && (item[at] == 'E' || item[at] == 'e' || item[at] == 'D' || item[at] == 'd')) {
    std::size_t look = at + 1;
    std::string exponent = "e";
    if (look < item.size() && (item[look] == '+' || item[look] == '-')) exponent += item[look++];
    const std::size_t firstDigit = look;
    while (look < item.size() && item[look] >= '0' && item[look] <= '9') exponent += item[look++];
    if (look > firstDigit) number += exponent;
  }
  float value = NearestSingle(number).value_or(0.0f);
  if (std::isinf(value)) value = FLT_MAX;
  return negative ? -value : value;
}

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
