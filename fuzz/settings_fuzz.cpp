// Settings files from arbitrary bytes: every input gives settings within
// their ranges and one printable line for each problem, naming its line;
// what is read writes back to a file that reads the same, without problems.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vordix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SettingsRead read = ParseSettings(text);
  for (const std::string& problem : read.problems) {
    if (problem.rfind("line ", 0) != 0 && problem.rfind("key_", 0) != 0) std::abort();
    for (char c : problem) {
      if (c < 32 || c > 126) std::abort();
    }
  }
  const PlayerSettings& s = read.settings;
  if (s.scale < 0 || s.scale > 16 || s.volume < 0 || s.volume > 100 || !(s.speed >= 1 && s.speed <= 100000) ||
      s.keyRepeatDelay < 0 || s.keyRepeatDelay > 2000 || s.keyRepeatRate < 1 || s.keyRepeatRate > 100) {
    std::abort();
  }
  const SettingsRead again = ParseSettings(FormatSettings(s));
  if (!again.problems.empty() || !(again.settings == s)) std::abort();
  return 0;
}
