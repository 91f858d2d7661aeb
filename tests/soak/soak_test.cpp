// The soak: whole games played headless over millions of passes with keys
// from a seeded generator, the game's invariants checked after every pass.
//
// VORDIX_SOAK_PASSES (default 2,000,000) is shared out among the seeds;
// VORDIX_SOAK_SECONDS (default 120) bounds the time of each seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "core/screens.h"
#include "game/main_loop.h"
#include "picture/load_picture.h"
#include "platform/headless_backend.h"
#include "soak/invariants.h"
#include "soak/soak_keys.h"
#include "support/test_game.h"

namespace vordix::soak {
namespace {

constexpr int kSeeds = 8;

long EnvironmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (end != nullptr && *end == '\0' && value > 0) ? value : fallback;
}

// The game's files in a fresh folder: the built pictures and table when the
// build made them, else a table of our own.
void PrepareFiles(const std::filesystem::path& directory) {
  const std::filesystem::path data = VORDIX_BUILD_DATA_DIR;
  for (const char* name : {"vordix1.dat", "vordix2.dat", "highscor.dat"}) {
    if (std::filesystem::exists(data / name)) std::filesystem::copy_file(data / name, directory / name);
  }
  if (!std::filesystem::exists(directory / "highscor.dat")) {
    std::ofstream out(directory / "highscor.dat", std::ios::binary);
    for (int i = 1; i <= 10; ++i) out << "Pilot" << i << "\r\n";
    for (int i = 1; i <= 10; ++i) out << " " << (11 - i) * 500 << " \r\n";
  }
}

struct SoakResult {
  long passes = 0;
  long games = 0;
  long wins = 0;
  float topLevel = 0;
  float topPoints = 0;
  long tableChanges = 0;
};

std::string Describe(const Game& g) {
  std::ostringstream text;
  text << "Level " << g.Level << " LevelKills " << g.LevelKills << " Points " << g.Points << " Fuel " << g.Fuel
       << " player (" << g.ShipX[1] << ", " << g.ShipY[1] << ") life " << g.ShipLife[1];
  for (int k = kFirstEnemy; k <= kLastEnemy; ++k)
    if (g.ShipX[k] != 0)
      text << " kind " << k << " (" << g.ShipX[k] << ", " << g.ShipY[k] << ") life " << g.ShipLife[k];
  return text.str();
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, InvariantsHoldAfterEveryPass) {
  const int seed = GetParam();
  const long passLimit = EnvironmentNumber("VORDIX_SOAK_PASSES", 2'000'000) / kSeeds;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(EnvironmentNumber("VORDIX_SOAK_SECONDS", 120));

  testing::TempDir dir;
  PrepareFiles(dir.path());
  // Odd seeds mostly press keys at random; even ones mostly play to win, to
  // reach the later levels and the end of the final one.
  auto owned = std::make_unique<SoakKeys>(static_cast<std::uint64_t>(seed), seed % 2 == 1 ? 150 : 550);
  SoakKeys& keys = *owned;
  Platform platform(std::move(owned));
  platform.directory = dir.path();
  platform.fixedSeed = static_cast<float>(seed * 1000 + 17);
  Game game(platform);

  ScoreTable table;
  std::string error;
  ASSERT_TRUE(ReadScoreTable(dir.path(), table, error)) << "the first table: " << error;

  SoakResult result;
  bool timeUp = false;
  try {
    StartUp(game);
    while (result.passes < passLimit && !timeUp) {
      // One game as the game cycle plays it, with the checks after every pass.
      LoadPicture(platform, "vordix1.dat", 0);
      keys.Attach(nullptr);
      TitleWait(game);
      LoadPicture(platform, "vordix2.dat", 0);
      CaptureImages(game);
      platform.ClearScreen();
      ResetGame(game);
      // The last two seeds start every game on level 9 with a ship that has
      // caught many "Heal" and "Attack +" items, so that every run sees the
      // cruiser, the final level and the win.
      if (seed > kSeeds - 2) {
        game.Level = 9;
        game.ShipLife[kPlayer] = 300;
        game.ShipAttack[kPlayer] = 40;
      }
      ShowLegend(game);
      keys.Attach(&game);
      do {
        RunPass(game);
        ++result.passes;
        static_cast<HeadlessBackend&>(keys.inner()).notes.clear();
        const std::vector<std::string> broken = CheckPassState(game);
        ASSERT_TRUE(broken.empty()) << "seed " << seed << ", pass " << result.passes << ": " << broken.front() << " ("
                                    << broken.size() << " broken in all)\n"
                                    << Describe(game);
        if ((result.passes & 1023) == 0) timeUp = std::chrono::steady_clock::now() > deadline;
      } while (game.GameOver != 1 && result.passes < passLimit && !timeUp);
      result.topLevel = std::max(result.topLevel, game.Level);
      result.topPoints = std::max(result.topPoints, game.Points);
      if (game.GameOver != 1) break;
      ++result.games;
      if (game.Level == 10 && game.ShipLife[kPlayer] > 0 && game.Fuel > 0) ++result.wins;
      ScoreTable after;
      ASSERT_TRUE(ReadScoreTable(dir.path(), after, error))
          << "seed " << seed << ", game " << result.games << ": " << error;
      const std::string update = CheckScoreUpdate(table, after, game.Points);
      ASSERT_TRUE(update.empty()) << "seed " << seed << ", game " << result.games << ": " << update;
      if (!(after == table)) ++result.tableChanges;
      table = after;
    }
  } catch (const ProgramEnd& end) {
    FAIL() << "seed " << seed << ": the program ended after " << result.passes << " passes, status " << end.status
           << ", message \"" << end.message << "\"\n"
           << Describe(game);
  }
  std::cout << "seed " << seed << ": " << result.passes << " passes, " << result.games << " games, " << result.wins
            << " won, top level " << result.topLevel << ", top score " << result.topPoints << ", table changed "
            << result.tableChanges << " times; " << keys.counts().shots << " shots, " << keys.counts().pauses
            << " pause keys, " << keys.counts().namesTyped << " names typed"
            << (timeUp ? "; stopped by the time limit" : "") << std::endl;
  RecordProperty("passes", static_cast<int>(result.passes));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Range(1, kSeeds + 1));

}  // namespace
}  // namespace vordix::soak
