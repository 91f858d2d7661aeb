#include "app/world_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/data_directory.h"
#include "app/key_script.h"
#include "app/world_answer.h"
#include "app/world_client.h"
#include "platform/code_page.h"
#include "platform/error_screen.h"
#include "platform/program_end.h"

namespace vordix {
namespace {

// How long the window waits for the table to check a run.
constexpr double kWaitSeconds = 30;

bool Available(const char* option, std::ostream& errors) {
  if (WorldClientAvailable()) return true;
  errors << "vordix: " << option << " is not available: this build of the game was made without libcurl\n";
  return false;
}

// The words for the game's own screen, in its character set.
std::string OnScreen(std::string_view words) {
  std::string codes;
  while (!words.empty()) {
    const std::optional<char32_t> character = TakeUtf8(words);
    if (!character) {
      words.remove_prefix(1);
      codes += '?';
      continue;
    }
    const std::optional<unsigned char> code = CodeOfCharacter(*character);
    codes += code ? static_cast<char>(*code) : '?';
  }
  return codes;
}

// The words on a screen of their own.
void Say(Platform& platform, std::string_view words) {
  platform.ClearScreen();
  platform.SetTextColour(static_cast<float>(BrightestColour(platform)));
  platform.PrintText("World table");
  platform.PrintText("");
  PrintWrapped(platform, OnScreen(words));
}

bool Succeeded(const WorldAnswer& answer) {
  using Kind = WorldAnswer::Kind;
  return answer.kind == Kind::kOnBoard || answer.kind == Kind::kBelowBoard || answer.kind == Kind::kPending ||
         answer.kind == Kind::kAlreadySent;
}

// Sends a run and waits for its answer; `between` keeps a window alive.
WorldAnswer SendAndWait(WorldClient& client, const WorldToken& token, const GameResult& result,
                        const std::function<void(double)>& between) {
  const auto points = static_cast<long long>(result.points);
  WorldFailure failure;
  const std::optional<std::string> run = client.Send(token, result.name, points, result.recording, failure);
  if (!run) return failure.answer;
  return client.Wait(token, *run, points, kWaitSeconds, between);
}

}  // namespace

int RunWorldGame(const Options& given, const WindowMaker& window, std::ostream& out, std::ostream& errors) {
  if (!Available("--world", errors)) return 2;
  if (given.seed) {
    errors << "vordix: --seed cannot be used with --world: the world table gives the seed\n";
    return 2;
  }
  WorldClient client(given.worldServer.value_or(std::string(kDefaultWorldServer)));
  WorldFailure failure;
  const std::optional<WorldToken> token = client.Token(*given.worldBoard, failure);
  if (!token) {
    out << WorldAnswerWords(failure.answer) << '\n';
    return 1;
  }
  out << "Playing one game for the world table's " << token->board << " board (seed " << token->seed
      << "); type your name at the end.\n";
  out.flush();
  Options options = given;
  options.seed = static_cast<float>(token->seed);

  bool finished = false;
  const AfterGame send = [&](Platform& platform, const GameResult& result) {
    finished = true;
    bool window = !options.headless;
    // A busy wait shows the screen and keeps the window answering its
    // desktop, and takes no key (a replayed session's keys are all used).
    const double stepSeconds = WindowSettingsOf(options).stepNanoseconds * 1e-9;
    const auto keepShowing = [&](double seconds) {
      if (!window) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return;
      }
      try {
        platform.backend().BusyWait(platform, static_cast<long>(seconds / stepSeconds));
      } catch (const ProgramEnd&) {
        window = false;  // closed: the answer still goes to the terminal
      }
    };
    if (window) Say(platform, "Sending your run to the world table...");
    keepShowing(0.05);
    const WorldAnswer answer = SendAndWait(client, *token, result, keepShowing);
    const std::string words = WorldAnswerWords(answer);
    out << words << '\n';
    out.flush();
    if (window) {
      Say(platform, words);
      WaitForKeyToQuit(platform);
    }
    return Succeeded(answer) ? 0 : 1;
  };
  const int status = RunFromOptions(options, window, errors, send);
  if (!finished) out << "No game was finished; nothing was sent to the world table.\n";
  return status;
}

int SendWorldRecording(const Options& given, std::ostream& out, std::ostream& errors) {
  if (!Available("--world-send", errors)) return 2;
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path file = fs::absolute(*given.worldSendFile, ignored);
  std::string error;
  if (!LoadKeyScript(file, error)) {
    errors << "vordix: " << error << '\n';
    return 2;
  }
  // The game's own result: the recording replayed from a blank table, with
  // the pictures where a window run finds them.
  std::string warning;
  const fs::path folder = ChooseGameDirectory(ThisProcessDirectorySettings(), warning);
  if (!warning.empty()) errors << "vordix: " << warning << '\n';
  fs::current_path(folder, ignored);
  Options replay;
  replay.headless = true;
  replay.blankTable = true;
  replay.keysFile = file.string();
  std::optional<GameResult> result;
  RunFromOptions(replay, nullptr, errors, [&](Platform&, const GameResult& played) {
    result = played;
    return 0;
  });
  if (!result) {
    out << file.string() << " holds no finished game; nothing was sent to the world table.\n";
    return 1;
  }
  WorldClient client(given.worldServer.value_or(std::string(kDefaultWorldServer)));
  WorldFailure failure;
  const std::optional<WorldToken> token = client.Token(given.worldBoard.value_or("open"), failure);
  if (!token) {
    out << WorldAnswerWords(failure.answer) << '\n';
    return 1;
  }
  // The recording goes as it is; the table judges it, not this replay.
  std::ifstream in(file, std::ios::binary);
  result->recording.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const WorldAnswer answer = SendAndWait(client, *token, *result, nullptr);
  out << WorldAnswerWords(answer) << '\n';
  return Succeeded(answer) ? 0 : 1;
}

}  // namespace vordix
