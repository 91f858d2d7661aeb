#include "replay.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "halloffame/high_score_table.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"

namespace vordix::world {
namespace {

// A folder removed with everything in it when the replay is done.
struct ScratchFolder {
  explicit ScratchFolder(const std::filesystem::path& parent) {
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / "replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + parent.string());
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

// The game's own table, read or written by the game's own code.
HighScoreTable ReadTable(const std::filesystem::path& folder) {
  Platform platform(std::make_unique<HeadlessBackend>());
  platform.directory = folder;
  return ReadHighScores(platform);
}

void WriteBlankTable(const std::filesystem::path& folder) {
  Platform platform(std::make_unique<HeadlessBackend>());
  platform.directory = folder;
  WriteHighScores(platform, BlankHighScoreTable());
}

void Limit(int resource, std::uint64_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

struct ChildEnd {
  int status = 0;
  bool timedOut = false;
  double cpuSeconds = 0;
};

// Runs `argv` in `folder` under the limits; only async-signal-safe calls
// between fork and exec.
ChildEnd RunChild(const ReplaySetup& setup, const std::filesystem::path& folder, std::vector<std::string> arguments,
                  const std::filesystem::path& output) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};
  const std::string folderText = folder.string();
  const std::string outputText = output.string();
  const auto cpu = static_cast<rlim_t>(setup.cpuSeconds + 0.999);
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start a replay (fork)");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);
    setpgid(0, 0);
    if (chdir(folderText.c_str()) != 0) _exit(125);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outputText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    close_range(3, ~0U, 0);
    Limit(RLIMIT_CPU, cpu);
#ifndef VORDIX_WORLD_SANITIZED
    // (A sanitizer's build reserves terabytes of address space up front.)
    Limit(RLIMIT_AS, setup.memoryBytes);
#endif
    Limit(RLIMIT_FSIZE, setup.fileBytes);
    Limit(RLIMIT_NOFILE, 32);
    Limit(RLIMIT_CORE, 0);
    execve(argv[0], argv.data(), envp);
    _exit(126);
  }
  ChildEnd end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(setup.wallSeconds);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    rusage usage{};
    const pid_t done = wait4(pid, &end.status, WNOHANG, &usage);
    if (done == pid) {
      end.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      return end;
    }
    if (done < 0 && errno != EINTR) throw std::runtime_error("lost a replay (wait)");
    if (std::chrono::steady_clock::now() > deadline && !end.timedOut) {
      end.timedOut = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(5)) pause *= 2;
  }
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  if (line.size() > 200) line.resize(200);
  return line;
}

}  // namespace

ReplayResult Replay(const ReplaySetup& setup, std::string_view recording) {
  ReplayResult result;
  const ScratchFolder folder(setup.work);
  {
    std::ofstream keys(folder.path / "run.keys", std::ios::binary);
    keys.write(recording.data(), static_cast<std::streamsize>(recording.size()));
    if (!keys.flush()) throw std::runtime_error("cannot write the recording in " + folder.path.string());
  }
  for (const char* picture : {"vordix1.dat", "vordix2.dat"}) {
    std::filesystem::create_symlink(std::filesystem::absolute(setup.pictures / picture), folder.path / picture);
  }
  WriteBlankTable(folder.path);

  const ChildEnd end = RunChild(setup, folder.path,
                                {setup.game.string(), "--headless", "--keys", "run.keys", "--dump-state", "state.json"},
                                folder.path / "output.txt");
  result.cpuSeconds = end.cpuSeconds;
  if (end.timedOut || (WIFSIGNALED(end.status) && (WTERMSIG(end.status) == SIGXCPU || WTERMSIG(end.status) == SIGKILL ||
                                                   WTERMSIG(end.status) == SIGXFSZ))) {
    result.outcome = ReplayResult::Outcome::kLimits;
    result.detail = end.timedOut ? "the replay took too long" : "the replay went over its limits";
    return result;
  }
  if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
    result.outcome = ReplayResult::Outcome::kFailed;
    const std::string said = FirstLine(folder.path / "output.txt");
    result.detail = WIFSIGNALED(end.status)
                        ? "the replay ended on signal " + std::to_string(WTERMSIG(end.status))
                        : "the replay ended with status " + std::to_string(WEXITSTATUS(end.status)) +
                              (said.empty() ? "" : ": " + said);
    return result;
  }
  try {
    std::ifstream in(folder.path / "state.json");
    const nlohmann::json state = nlohmann::json::parse(in);
    result.points = state.at("Points").get<float>();
    result.level = static_cast<int>(state.at("Level").get<float>());
    result.gameOver = state.at("GameOver").get<float>() == 1;
    const HighScoreTable table = ReadTable(folder.path);
    for (float score : table.scores) {
      if (score != kBlankScore) ++result.finishedGames;
    }
    result.nameCodes = table.names[0];
    result.tablePoints = table.scores[0];
  } catch (...) {
    result.outcome = ReplayResult::Outcome::kFailed;
    result.detail = "the replay's outputs cannot be read";
    return result;
  }
  result.outcome = ReplayResult::Outcome::kEnded;
  return result;
}

std::string GameVersion(const std::filesystem::path& game, const std::filesystem::path& work) {
  const ScratchFolder scratch(work);
  const std::filesystem::path& folder = scratch.path;
  ReplaySetup setup;
  setup.game = game;
  setup.wallSeconds = 10;
  const ChildEnd end = RunChild(setup, folder, {game.string(), "--version"}, folder / "version.txt");
  const std::string line = FirstLine(folder / "version.txt");
  if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0 || line.empty())
    throw std::runtime_error("cannot run the game " + game.string() + " --version");
  const std::size_t blank = line.rfind(' ');
  return blank == std::string::npos ? line : line.substr(blank + 1);
}

}  // namespace vordix::world
