// Typed keys of any kind, from any cursor position: the line stays within
// 255 printable characters, the cursor on the grid, and nothing is written
// outside the screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/scripted_keys.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first three bytes set the colour and the cursor; the third also sets the length of the
  // text passed to ReadLine.
  if (size < 3) return 0;
  auto backend = std::make_unique<vordix::ScriptedKeys>(std::make_unique<vordix::HeadlessBackend>());
  vordix::ScriptedKeys& keys = *backend;
  vordix::Platform p(std::move(backend));
  p.SetGraphicsMode();
  p.SetTextColour(data[0]);
  p.MoveCursor(data[1] % 30, data[2] % 45);
  for (std::size_t i = 3; i < size; ++i) {
    // A zero byte and the one after it make a single two-byte key, so 0, 72 queues one key and not
    // two. A zero at the very end is queued alone.
    if (data[i] == 0 && i + 1 < size) {
      keys.QueueKey(std::string{'\0', static_cast<char>(data[++i])});
    } else if (data[i] == 0xFF) {
      keys.QueueWait(1);
    } else {
      keys.QueueKey(std::string(1, static_cast<char>(data[i])));
    }
  }
  // The input need not hold an Enter, so one is queued last to end the line.
  keys.QueueKey("\r");
  const std::string line =
      p.ReadLine(std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, data[2] % 50)));
  if (line.size() > 255) std::abort();
  for (char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) std::abort();
  }
  if (p.cursorRow < 1 || p.cursorRow > vordix::kTextRows || p.cursorColumn != 1) std::abort();
  p.PrintTextInline(line);
  // One past the last column is allowed here, unlike after ReadLine, which must leave column 1.
  if (p.cursorColumn < 1 || p.cursorColumn > vordix::kTextColumns + 1) std::abort();
  return 0;
}
