// The game in a browser tab. The page turns its address's options into the
// command line (?seed=S is --seed S, ?nosound the NOSOUND tail, and so on),
// puts the game's files in the folder the game starts in, and shows what the
// program said when it ends.
#include <emscripten.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/parse_options.h"
#include "app/recording_backend.h"
#include "app/run.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"

namespace vordix {
namespace {

// What was played, for the page's "download recording"; when the program
// has ended, the text of the whole session.
class PageRecording;
PageRecording* recording = nullptr;
std::string recordingText;

class PageRecording : public RecordingBackend {
 public:
  using RecordingBackend::RecordingBackend;
  ~PageRecording() override {
    recordingText = FormatKeyScript(script());
    recording = nullptr;
  }
};

// The page always records. The key script, if any, is played into the
// recording by the run (the seed is the run's: fixed, or the clock's first
// reading).
std::unique_ptr<Backend> MakeWebBackend(const WindowSettings& settings, std::string& error) {
  error.clear();
  auto backend = std::make_unique<PageRecording>(std::make_unique<WebBackend>(settings), std::nullopt);
  recording = backend.get();
  return backend;
}

}  // namespace
}  // namespace vordix

// The session so far as a key script that replays it in the game's --keys.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vordix_recording() {
  using namespace vordix;
  if (recording != nullptr) recordingText = FormatKeyScript(recording->script());
  return recordingText.c_str();
}

int main(int argc, char** argv) {
  using namespace vordix;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<Options> options = ParseOptions(arguments, error);
  int status = 2;
  std::ostringstream messages;
  if (!options) {
    messages << "vordix: " << error << '\n';
  } else {
    status = RunFromOptions(*options, MakeWebBackend, messages);
  }
  vordix_web_ended(status, messages.str().c_str());
  return status;
}
