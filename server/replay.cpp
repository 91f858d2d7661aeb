#include "replay.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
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

constexpr std::string_view kScratchPrefix = "replay-";
// A scratch folder unchanged and unlocked this long belongs to no one: its
// verifier locks it as soon as it is made, and its lock goes with the
// verifier.
constexpr auto kOrphanAge = std::chrono::seconds(1);

// The file in a replay's folder that its verifier holds locked while it
// lives (the game locks the folder itself while it writes its table).
constexpr const char* kOwnerFile = ".verifier";

// A folder removed with everything in it when the replay is done. Its
// verifier holds a lock in it (not passed to the child), so that a verifier
// killed before it could remove it leaves a folder that others know to be
// nobody's.
struct ScratchFolder {
  explicit ScratchFolder(const std::filesystem::path& parent) {
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / (std::string(kScratchPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + parent.string());
    path = pattern;
    lock = open((path / kOwnerFile).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
      Remove();
      throw std::runtime_error("cannot hold the folder " + path.string());
    }
  }
  ~ScratchFolder() { Remove(); }
  void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (lock >= 0) close(lock);
    lock = -1;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path path;
  int lock = -1;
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

// The blank table is written once by the game's own code (which puts every
// save on the disk before it goes on) and copied into each replay's folder:
// the folder is thrown away after the replay, so its copy need not be.
void CopyBlankTable(const ReplaySetup& setup, const std::filesystem::path& folder) {
  const std::filesystem::path blank = setup.work / "blank-table";
  static std::mutex writing;
  {
    const std::lock_guard<std::mutex> lock(writing);
    if (!std::filesystem::exists(blank / kHighScoreFile)) {
      std::filesystem::create_directories(blank);
      WriteBlankTable(blank);
    }
  }
  std::filesystem::copy_file(blank / kHighScoreFile, folder / kHighScoreFile);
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

// What the child does between its start and the game: only
// async-signal-safe calls, on the parent's memory (the parent waits).
struct ChildPlan {
  char** argv;
  char** envp;
  const char* folder;
  const char* output;
  rlim_t cpu;
  const ReplaySetup* setup;
  pid_t parent;
  sigset_t mask;  // the parent's, back before the game starts
};

int StartChild(void* given) {
  const ChildPlan& plan = *static_cast<const ChildPlan*>(given);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != plan.parent) _exit(125);
  setpgid(0, 0);
  if (chdir(plan.folder) != 0) _exit(125);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(plan.output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0) _exit(125);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  close_range(3, ~0U, 0);
  Limit(RLIMIT_CPU, plan.cpu);
#ifndef VORDIX_WORLD_SANITIZED
  // (A sanitizer's build reserves terabytes of address space up front.)
  Limit(RLIMIT_AS, plan.setup->memoryBytes);
#endif
  Limit(RLIMIT_FSIZE, plan.setup->fileBytes);
  Limit(RLIMIT_NOFILE, 32);
  Limit(RLIMIT_CORE, 0);
  sigprocmask(SIG_SETMASK, &plan.mask, nullptr);
  execve(plan.argv[0], plan.argv, plan.envp);
  _exit(126);
}

// Runs `argv` in `folder` under the limits. The child shares the verifier's
// memory until it starts the game (as posix_spawn does), so starting it
// copies no page tables however large the verifier is; no signal handler
// runs in it meanwhile.
ChildEnd RunChild(const ReplaySetup& setup, const std::filesystem::path& folder, std::vector<std::string> arguments,
                  const std::filesystem::path& output) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};
  const std::string folderText = folder.string();
  const std::string outputText = output.string();
  ChildPlan plan{
      argv.data(), envp, folderText.c_str(), outputText.c_str(), static_cast<rlim_t>(setup.cpuSeconds + 0.999), &setup,
      getpid(),    {}};
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &plan.mask);
#ifdef VORDIX_WORLD_SANITIZED
  // (The sanitizers' interceptors want a process of their own.)
  const pid_t pid = fork();
  if (pid == 0) StartChild(&plan);
#else
  std::vector<char> stack(256 * 1024);
  const pid_t pid = clone(StartChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
#endif
  pthread_sigmask(SIG_SETMASK, &plan.mask, nullptr);
  if (pid < 0) throw std::runtime_error("cannot start a replay (clone)");
  // The child's end wakes this thread at once (a pidfd); without pidfds,
  // it looks every few milliseconds.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  ChildEnd end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(setup.wallSeconds);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    rusage usage{};
    const pid_t done = wait4(pid, &end.status, WNOHANG, &usage);
    if (done == pid) {
      if (ended >= 0) close(ended);
      end.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      return end;
    }
    if (done < 0 && errno != EINTR) {
      if (ended >= 0) close(ended);
      throw std::runtime_error("lost a replay (wait)");
    }
    const auto now = std::chrono::steady_clock::now();
    if (now > deadline && !end.timedOut) {
      end.timedOut = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
    if (ended >= 0) {
      pollfd watch{ended, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
      poll(&watch, 1, end.timedOut ? 100 : static_cast<int>(std::clamp<long long>(left + 1, 1, 1000)));
    } else {
      std::this_thread::sleep_for(pause);
      if (pause < std::chrono::milliseconds(5)) pause *= 2;
    }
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
  CopyBlankTable(setup, folder.path);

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

int RemoveOrphanedScratch(const std::filesystem::path& work) {
  int removed = 0;
  std::error_code error;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(work, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kScratchPrefix) || !entry.is_directory(error) || entry.is_symlink(error)) continue;
    struct stat changed {};
    if (lstat(entry.path().c_str(), &changed) != 0) continue;
    const auto age = std::chrono::system_clock::now().time_since_epoch() -
                     (std::chrono::seconds(changed.st_ctim.tv_sec) + std::chrono::nanoseconds(changed.st_ctim.tv_nsec));
    if (age < kOrphanAge) continue;
    // Removed while this holds its owner's lock (or it never had one): its
    // verifier is gone.
    const int lock = open((entry.path() / kOwnerFile).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
      close(lock);
      continue;
    }
    std::error_code ignored;
    if (std::filesystem::remove_all(entry.path(), ignored) > 0) ++removed;
    if (lock >= 0) close(lock);
  }
  return removed;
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
