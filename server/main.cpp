// vordix-server: the world hall of fame. Hands out run tokens, takes the
// recordings of finished games, replays each with the game itself and puts
// on the boards only what the replay gave.
//
//   vordix-server [serve|worker|reverify|hide RUN|show RUN] [options]
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http_api.h"
#include "names.h"
#include "replay.h"
#include "run_store.h"
#include "tokens.h"
#include "verifier.h"

namespace {

using namespace vordix::world;

// The season of the game's rules this build plays: a build whose rules
// differ from the last one's (different points, levels or enemies for the
// same keys) raises it, and the boards start again; old seasons stay
// readable.
constexpr int kSeason = 1;

// Printed to stderr with status 2 after a bad command line, and to stdout with status 0 for
// --help. The defaults named here repeat the initial values in Command, so change both together.
constexpr const char* kUsage =
    "usage: vordix-server [serve|worker|reverify|hide RUN|show RUN] [options]\n"
    "  serve            the HTTP API and verifiers (the default)\n"
    "  worker           verifiers only (with a shared PostgreSQL database)\n"
    "  reverify         replays every accepted run with this build; exit 1 when one no longer matches\n"
    "  hide RUN, show RUN   takes an entry off its board (kept) or puts it back\n"
    "  replay FILE      replays one recording as a verifier does and prints what it gave, as JSON\n"
    "options:\n"
    "  --data DIR         the service's folder: secret key, SQLite database, replays\n"
    "                     (default $XDG_DATA_HOME/vordix-server or ~/.local/share/vordix-server)\n"
    "  --database ADDR    postgresql://... (default: SQLite, world.sqlite3 in the data folder)\n"
    "  --listen HOST      the address to serve on (default 127.0.0.1)\n"
    "  --port N           the port (default 8080; 0 picks a free one)\n"
    "  --workers N        verifier threads (default 2; 0 for none)\n"
    "  --game FILE        the game that replays (default: vordix-replay, else vordix, beside this program)\n"
    "  --pictures DIR     the game's pictures (default: beside the game)\n"
    "  --posts-per-minute N   POSTs allowed per client address a minute (default 120; 0: no limit)\n"
    "  --allow-origin ORIGIN  send CORS headers for this origin\n"
    "  --lease SECONDS    how long a verifier holds a job before another may take it (default 60)\n"
    "  --client-seconds N   a client that sends nothing for this long is dropped (default 5)\n";

// The command line once read. An empty path means the option was not given, and Main then works
// out the default.
struct Command {
  std::string action = "serve";
  // The run id for hide and show, but the file's path for replay.
  std::string run;
  std::filesystem::path data;
  std::string database;
  std::string listen = "127.0.0.1";
  int port = 8080;
  int workers = 2;
  std::filesystem::path game;
  std::filesystem::path pictures;
  int postsPerMinute = 120;
  std::string allowOrigin;
  double lease = 60;
  int clientSeconds = 5;
};

// True only when the whole text is a number within the limits. `value` is written even when the
// number is out of range: "70000" for a port leaves 70000 there and returns false, so a caller
// must drop it on failure.
bool ReadNumber(const std::string& text, int& value, int lowest, int highest) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && problem == std::errc() && end == text.data() + text.size() && value >= lowest &&
         value <= highest;
}

// Reads an optional command word, then options in pairs of name and value. Returns nothing, with
// the reason in `error`, at the first word it cannot place.
std::optional<Command> ParseCommand(const std::vector<std::string>& args, std::string& error) {
  Command command;
  std::size_t i = 0;
  if (i < args.size() && !args[i].starts_with("--")) {
    command.action = args[i++];
    if (command.action == "hide" || command.action == "show" || command.action == "replay") {
      if (i >= args.size()) {
        error = command.action + (command.action == "replay" ? " needs a file" : " needs a run id");
        return std::nullopt;
      }
      command.run = args[i++];
    } else if (command.action != "serve" && command.action != "worker" && command.action != "reverify") {
      error = "unknown command " + command.action;
      return std::nullopt;
    }
  }
  for (; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Tested before the rule that an option needs a value, as it takes none. It ends the reading,
    // so whatever follows it is not checked.
    if (option == "--help") {
      command.action = "help";
      return command;
    }
    if (i + 1 >= args.size()) {
      error = option.starts_with("--") ? option + " needs a value" : "unexpected " + option;
      return std::nullopt;
    }
    // Steps onto the value, and the loop's own step then passes it: for "--port 80 --workers 3"
    // the names are read at 0 and 2.
    const std::string& value = args[++i];
    int lease = 0;
    // The numeric branches below have empty bodies because ReadNumber stores the value within the
    // condition. When it fails, the chain runs on to the last else, so "--port 70000" is reported
    // as a bad option.
    if (option == "--data") {
      command.data = value;
    } else if (option == "--database") {
      command.database = value;
    } else if (option == "--listen") {
      command.listen = value;
    } else if (option == "--port" && ReadNumber(value, command.port, 0, 65535)) {
    } else if (option == "--workers" && ReadNumber(value, command.workers, 0, 256)) {
    } else if (option == "--game") {
      command.game = value;
    } else if (option == "--pictures") {
      command.pictures = value;
    } else if (option == "--posts-per-minute" && ReadNumber(value, command.postsPerMinute, 0, 1000000)) {
    } else if (option == "--allow-origin") {
      command.allowOrigin = value;
    } else if (option == "--client-seconds" && ReadNumber(value, command.clientSeconds, 1, 3600)) {
    } else if (option == "--lease" && ReadNumber(value, lease, 1, 86400)) {
      command.lease = lease;
    } else {
      error = "bad option " + option + " " + value;
      return std::nullopt;
    }
  }
  return command;
}

// Linux's link to the running executable. If it cannot be read the path is empty, and the folders
// derived from it become relative to the working directory.
std::filesystem::path ThisProgram() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

// A variable that is set but empty counts as unset. With neither set, the folder is made under the
// working directory.
std::filesystem::path DefaultData() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "vordix-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/vordix-server";
  return "vordix-server-data";
}

// The game beside this program: vordix-replay (the game without its
// window), else vordix.
std::filesystem::path DefaultGame() {
  const std::filesystem::path folder = ThisProgram().parent_path();
  if (std::filesystem::exists(folder / "vordix-replay")) return folder / "vordix-replay";
  return folder / "vordix";
}

// The game's pictures: a build's data/ folder beside the game, or an
// install's share/vordix.
std::filesystem::path DefaultPictures(const std::filesystem::path& game) {
  const std::filesystem::path folder = game.parent_path();
  for (const std::filesystem::path& candidate : {folder / "data", folder / ".." / "share" / "vordix"}) {
    // One known file marks the right folder, so an unrelated data/ beside the game is passed over.
    if (std::filesystem::exists(candidate / "vordix1.dat")) return candidate;
  }
  return folder / "data";
}

// Set by the signal handler and polled by the worker loop or the stopper thread, so a stop takes
// effect within a fraction of a second, not at once.
std::atomic<bool> stopRequested{false};
httplib::Server* runningServer = nullptr;

// Very little may be done inside a signal handler, so it only raises the flag and leaves stopping
// to ordinary threads.
void OnSignal(int) { stopRequested = true; }

// Goes through the accepted runs in pages of 100 and only reports: entries that differ are printed
// and counted, not changed.
int Reverify(RunStore& store, const ReplaySetup& setup) {
  int checked = 0;
  int failed = 0;
  std::string after;
  for (;;) {
    const std::vector<RunStore::Accepted> runs = store.AcceptedRuns(after, 100);
    if (runs.empty()) break;
    for (const RunStore::Accepted& run : runs) {
      // The last id of a page is where the next one starts, so AcceptedRuns must return runs in id
      // order. With 250 runs the pages hold 100, 100 and 50, and a fourth, empty one ends the
      // loop.
      after = run.id;
      ++checked;
      const Verdict verdict = Judge(Replay(setup, run.recording), run.name, run.points);
      // Judge is given only the name and points to compare, so the level has to be checked here.
      if (!verdict.accepted || verdict.level != run.level) {
        ++failed;
        std::printf("run %s no longer replays to its entry: %s\n", run.id.c_str(),
                    verdict.accepted ? "the level differs" : verdict.message.c_str());
      }
    }
  }
  std::printf("reverify: %d accepted runs replayed, %d differ\n", checked, failed);
  return failed == 0 ? 0 : 1;
}

// What a verifier sees of one recording.
int ReplayOne(const ReplaySetup& setup, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string recording((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open leaves the stream neither good nor at its end, and the string merely empty;
  // without this test an empty recording would be replayed instead.
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + file.string());
  const ReplayResult replay = Replay(setup, recording);
  // The name is converted from the game's codes because dump() throws on text that is not UTF-8.
  nlohmann::json out{{"ended", replay.outcome == ReplayResult::Outcome::kEnded},
                     {"detail", replay.detail},
                     {"games", replay.finishedGames},
                     {"name", NameText(replay.nameCodes)},
                     {"points", static_cast<std::int64_t>(replay.tablePoints)},
                     {"level", replay.level},
                     {"game_over", replay.gameOver},
                     {"cpu_seconds", replay.cpuSeconds}};
  std::printf("%s\n", out.dump().c_str());
  return replay.outcome == ReplayResult::Outcome::kEnded ? 0 : 1;
}

// Sets things up in stages, and each command leaves once it has what it needs: replay never opens
// the database, hide and show never ask the game for its version, and only serve loads the secret
// key.
int Main(const Command& command) {
  const std::filesystem::path data = command.data.empty() ? DefaultData() : command.data;
  std::filesystem::create_directories(data);
  // Done at every start, on an existing folder too, because the secret key lies in it: group and
  // others lose all access.
  std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

  ReplaySetup setup;
  // Paths from the command line are tied to the present working directory here.
  setup.game = command.game.empty() ? DefaultGame() : std::filesystem::absolute(command.game);
  setup.pictures = command.pictures.empty() ? DefaultPictures(setup.game) : std::filesystem::absolute(command.pictures);
  setup.work = std::filesystem::absolute(data / "replays");
  std::filesystem::create_directories(setup.work);
  if (command.action == "replay") return ReplayOne(setup, command.run);

  Database database(command.database, data / "world.sqlite3");
  RunStore store(database);
  store.MakeSchema();
  if (command.action == "hide" || command.action == "show") {
    if (!store.SetHidden(command.run, command.action == "hide")) {
      std::fprintf(stderr, "vordix-server: there is no run %s\n", command.run.c_str());
      return 1;
    }
    std::printf("run %s is %s\n", command.run.c_str(), command.action == "hide" ? "hidden" : "shown");
    return 0;
  }

  const std::string version = GameVersion(setup.game, setup.work);
  if (command.action == "reverify") return Reverify(store, setup);

  // Writing to a connection the other side has closed would otherwise end the whole process;
  // ignored, it is just a failed write.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  // Declared after the store and before the server, so on leaving it is destroyed before the one
  // it uses and after the one whose routes call it.
  Verifiers verifiers(store, setup, version, command.workers, command.lease);
  if (command.action == "worker") {
    std::printf("vordix-server: %d verifiers, game %s\n", command.workers, version.c_str());
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    verifiers.Stop();
    return 0;
  }

  // Must stay declared before the server, whose routes hold a reference to it.
  ApiSettings settings;
  settings.key = LoadOrMakeSecretKey(data / "secret.key");
  settings.season = kSeason;
  settings.version = version;
  settings.postsPerMinute = command.postsPerMinute;
  settings.allowedOrigin = command.allowOrigin;
  settings.readSeconds = command.clientSeconds;
  httplib::Server server;
  // The server takes ownership of the pool. A connection occupies a thread while it is served, so
  // at most 32 are served at a time.
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  AddRoutes(server, store, settings, [&verifiers] { verifiers.Wake(); });
  // Brings two conventions together: binding to a free port returns its number or a negative
  // value, while binding to a given port returns only true or false, turned here into that port or
  // -1.
  const int port = command.port == 0 ? server.bind_to_any_port(command.listen)
                                     : (server.bind_to_port(command.listen, command.port) ? command.port : -1);
  if (port < 0) {
    std::fprintf(stderr, "vordix-server: cannot listen on %s port %d\n", command.listen.c_str(), command.port);
    return 1;
  }
  std::printf("vordix-server: listening on http://%s:%d/ (game %s, %d verifiers, %s)\n", command.listen.c_str(), port,
              version.c_str(), command.workers, database.postgres() ? "PostgreSQL" : "SQLite");
  // Output to a pipe or file is buffered, and the line would otherwise not appear while the server
  // runs; with --port 0 it is where the chosen port is told.
  std::fflush(stdout);
  runningServer = &server;
  // listen_after_bind below holds the main thread until the server stops, so a second thread
  // watches the flag and stops it.
  std::thread stopper([&] {
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.stop();
  });
  server.listen_after_bind();
  // Listening can also end without a signal; the stopper would then wait forever, and join with
  // it, if the flag were not raised here.
  stopRequested = true;
  stopper.join();
  // Comes after the server has ended, so no request can wake the verifiers once they are stopped.
  verifiers.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  // Skips the program's own name, so the command word is at index 0.
  const std::optional<Command> command = ParseCommand(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!command) {
    std::fprintf(stderr, "vordix-server: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (command->action == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    // Failures during setup, such as an unreachable database, end here as one line and status 1.
    return Main(*command);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vordix-server: %s\n", failure.what());
    return 1;
  }
}
