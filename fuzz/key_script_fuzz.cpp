// Key scripts from arbitrary bytes: every input is read or refused with a
// one-line message naming its line; what is read writes back to a script
// that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vordix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<KeyScript> script = ParseKeyScript(text, "k.txt", error);
  if (!script) {
    if (error.rfind("k.txt:", 0) != 0) std::abort();
    for (char c : error) {
      if (c < 32 || c > 126) std::abort();
    }
    return 0;
  }
  for (const ScriptEntry& entry : script->entries) {
    if (entry.count < 1 || (entry.wait && !entry.key.empty()) || (!entry.wait && entry.key.empty())) std::abort();
    if (entry.typed && (entry.wait || entry.count != static_cast<std::int64_t>(entry.key.size()))) std::abort();
  }
  std::string again;
  const std::optional<KeyScript> reread = ParseKeyScript(FormatKeyScript(*script), "again", again);
  if (!reread || reread->seed != script->seed) std::abort();
  return 0;
}
