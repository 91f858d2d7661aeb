// The cost of one pass of the main loop on the headless platform.
//
// BM_PassInPlay: passes of a game in full swing (six enemy ships on the
//   screen, shots of both sides in flight, falling stars, the status lines),
//   kept that way: the ships are too tough to die and the fuel never runs out.
// BM_ScriptedGame/N: N passes of real games from the title on, with steered
//   keys: enemies enter, shoot and die, levels advance, games end in the hall
//   of fame and start again. Run it under callgrind to count the instructions
//   of a pass (scripts/pass-instructions.sh, docs/quality.md).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "core/game.h"
#include "core/screens.h"
#include "game/main_loop.h"
#include "picture/load_picture.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace vordix {
namespace {

const std::string kRight(keys::kRight);
const std::string kLeft(keys::kLeft);

// Keys that never run out: a fixed round of fire, moves and rests, steered
// under the first enemy on the screen when a game is attached; a typed name
// whenever a line is asked for. Made on the spot, so that reading a key costs
// a pass next to nothing.
class BenchKeys : public HeadlessBackend {
 public:
  void Attach(const Game* game) { game_ = game; }

  std::string PollKey(Platform&, PollKind) override {
    ++polls;
    const long turn = round_++;
    if (turn % 64 == 63) return "\r";  // leaves the title and the table
    switch (turn % 4) {
      case 0: return Steer();
      case 2: return " ";
      default: return {};
    }
  }
  std::string WaitKey(Platform&) override {
    static constexpr char kName[] = "BENCH\r";
    const char key = kName[typed_++ % (sizeof kName - 1)];
    return std::string(1, key);
  }

 private:
  std::string Steer() const {
    if (game_ == nullptr) return {};
    for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
      if (game_->ShipX[k] == 0) continue;
      const float dx = game_->ShipX[k] - game_->ShipX[kPlayer];
      if (dx > 3) return kRight;
      if (dx < -3) return kLeft;
      return " ";
    }
    return (round_ / 64) % 2 == 0 ? kRight : kLeft;
  }

  const Game* game_ = nullptr;
  long round_ = 0;
  long typed_ = 0;
};

// A folder of its own holding the game's files: the built ones when given,
// else a plain score table (a missing picture only leaves the images blank,
// which costs a pass the same).
class Workplace {
 public:
  Workplace() {
    path_ = std::filesystem::temp_directory_path() / ("vordix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    const char* data = std::getenv("VORDIX_DATA_DIR");
    for (const char* name : {"vordix1.dat", "vordix2.dat", "highscor.dat"}) {
      if (data != nullptr && std::filesystem::exists(std::filesystem::path(data) / name))
        std::filesystem::copy_file(std::filesystem::path(data) / name, path_ / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    if (!std::filesystem::exists(path_ / "highscor.dat")) {
      std::ofstream out(path_ / "highscor.dat", std::ios::binary);
      for (int i = 1; i <= 10; ++i) out << "Pilot" << i << "\r\n";
      for (int i = 1; i <= 10; ++i) out << " " << (11 - i) * 500 << " \r\n";
    }
  }
  ~Workplace() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Session {
  Session() {
    auto owned = std::make_unique<BenchKeys>();
    keys = owned.get();
    platform = std::make_unique<Platform>(std::move(owned));
    platform->directory = place.path();
    platform->fixedSeed = 1234;
    game = std::make_unique<Game>(*platform);
    StartUp(*game);
  }
  // The game cycle up to the first pass.
  void StartGame() {
    keys->Attach(nullptr);
    LoadPicture(*platform, "vordix1.dat", 0);
    TitleWait(*game);
    LoadPicture(*platform, "vordix2.dat", 0);
    CaptureImages(*game);
    platform->ClearScreen();
    ResetGame(*game);
    ShowLegend(*game);
    keys->Attach(game.get());
  }

  Workplace place;
  BenchKeys* keys = nullptr;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Game> game;
};

void BM_PassInPlay(benchmark::State& state) {
  Session s;
  s.StartGame();
  Game& g = *s.game;
  g.Level = 9;
  g.ShipLife[kPlayer] = 1e6f;
  constexpr float kSpeeds[8] = {0, 0, 1, 1.5f, 2, 2.5f, 3, 2};
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
    g.ShipX[k] = 30.0f + 40.0f * static_cast<float>(k - 1);
    g.ShipY[k] = 20.0f + 5.0f * static_cast<float>(k);
    g.ShipLife[k] = 1e6f;
    g.ShipSpeed[k] = kSpeeds[k];
  }
  // Long enough for the stars to fill in and the shots to spread out.
  for (int i = 0; i < 20000; ++i) {
    RunPass(g);
    g.Fuel = 100;
    s.keys->notes.clear();
  }
  for (auto _ : state) {
    RunPass(g);
    g.Fuel = 100;
    if (s.keys->notes.size() > 4096) s.keys->notes.clear();
  }
  int enemies = 0, shots = 0, stars = 0;
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) enemies += g.ShipX[k] != 0;
  for (int i = 1; i <= 15; ++i) shots += g.ShotOn[i] == 1;
  for (int i = 1; i <= 100; ++i) stars += g.StarOn[i] == 1;
  state.counters["enemies"] = enemies;
  state.counters["shots"] = shots;
  state.counters["stars"] = stars;
}
BENCHMARK(BM_PassInPlay);

void BM_ScriptedGame(benchmark::State& state) {
  const long passes = state.range(0);
  long games = 0;
  for (auto _ : state) {
    Session s;
    long done = 0;
    while (done < passes) {
      s.StartGame();
      do {
        RunPass(*s.game);
        ++done;
        s.keys->notes.clear();
      } while (s.game->GameOver != 1 && done < passes);
      games += s.game->GameOver == 1;
    }
  }
  state.counters["games"] = static_cast<double>(games);
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptedGame)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vordix
