// The game in a browser tab. The page turns its address's options into the
// command line (?seed=S is --seed S, ?nosound the NOSOUND tail, and so on),
// puts the game's files in the folder the game starts in, and shows what the
// program said when it ends.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/key_script.h"
#include "app/parse_options.h"
#include "app/recording_backend.h"
#include "app/world_answer.h"
#include "halloffame/high_score_table.h"
#include "platform/file_paths.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"
#include "platform/whole_file.h"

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

// The page's part of the run: the browser backend, its settings from the
// address's options alone (a page keeps no settings file, and its
// screenshots are downloads), always recorded (the key script, if any, is
// played into the recording by the run; the seed is the run's: fixed, or the
// clock's first reading). The game runs in the folder the page put its files
// in and started it in.
RunParts PageRun(const Options& options) {
  RunParts parts;
  parts.open = [&options](std::string& error) -> std::unique_ptr<Backend> {
    error.clear();
    auto backend =
        std::make_unique<PageRecording>(std::make_unique<WebBackend>(WindowSettingsOf(options)), std::nullopt);
    recording = backend.get();
    return backend;
  };
  parts.chooseDirectory = [](Platform& platform) { platform.directory = StartingDirectory(); };
  return parts;
}

// The one game of a world run (?world=), for the page to send.
std::optional<GameResult> worldResult;
std::string worldWords;

}  // namespace
}  // namespace vordix

// The world run's game, once it is over: 1 when there is one.
extern "C" EMSCRIPTEN_KEEPALIVE int vordix_world_finished() { return vordix::worldResult ? 1 : 0; }
// Its typed name (UTF-8), its points and its recording.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vordix_world_name() {
  return vordix::worldResult ? vordix::worldResult->name.c_str() : "";
}
extern "C" EMSCRIPTEN_KEEPALIVE double vordix_world_points() {
  return vordix::worldResult ? vordix::worldResult->points : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* vordix_world_recording() {
  return vordix::worldResult ? vordix::worldResult->recording.c_str() : "";
}

// The words for what the world table answered (WorldAnswerWords), so the
// page says what the window says. `kind` is a name of WorldAnswerKind;
// `rank` below 1 is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vordix_world_words(const char* kind, double rank, double points,
                                                               const char* board, const char* day,
                                                               const char* message) {
  using namespace vordix;
  WorldAnswer answer;
  answer.kind = WorldAnswerKind(kind).value_or(WorldAnswer::Kind::kError);
  if (rank >= 1) answer.rank = static_cast<long long>(rank);
  answer.points = static_cast<long long>(points);
  answer.board = board;
  answer.day = day;
  answer.message = message;
  worldWords = WorldAnswerWords(answer);
  return worldWords.c_str();
}

// The session so far as a key script that replays it in the game's --keys.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vordix_recording() {
  using namespace vordix;
  if (recording != nullptr) recordingText = FormatKeyScript(recording->script());
  return recordingText.c_str();
}

// Why the game could not read the high-score table in `folder` ("" when it
// can): the page checks what the browser's storage holds with the game's own
// reader before it puts it in the game's folder.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vordix_table_fault(const char* folder) {
  using namespace vordix;
  static std::string fault;
  fault.clear();
  Platform platform(std::make_unique<HeadlessBackend>());
  platform.directory = folder;
  try {
    ReadHighScores(platform);
  } catch (const ProgramEnd& end) { fault = end.message.empty() ? "it cannot be read" : end.message; }
  return fault.c_str();
}

// The largest high-score table and key script the game reads, for the page
// to check before it reads them whole.
extern "C" EMSCRIPTEN_KEEPALIVE int vordix_largest_table() { return static_cast<int>(vordix::kLargestTableFile); }
extern "C" EMSCRIPTEN_KEEPALIVE int vordix_largest_key_script() { return static_cast<int>(vordix::kLargestKeyScript); }

int main(int argc, char** argv) {
  using namespace vordix;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<Options> options = ParseOptions(arguments, error);
  int status = 2;
  std::string messages;
  const MessageSink say = [&messages](const std::string& line) { messages += line + '\n'; };
  if (!options) {
    say("vordix: " + error);
  } else if (options->worldSendFile || options->worldServer) {
    say("vordix: the page sends world runs itself; --world-send and --world-server are for the window");
  } else if (options->worldBoard) {
    status = RunGame(*options, PageRun(*options), say, [](Platform&, const GameResult& result) {
      worldResult = result;
      return 0;
    });
  } else {
    status = RunGame(*options, PageRun(*options), say);
  }
  vordix_web_ended(status, messages.c_str());
  return status;
}
