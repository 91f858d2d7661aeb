// One replay of a recording by the game itself (`vordix --headless`), in a
// child process of its own: a folder of its own holding only the game's
// pictures and a blank high-score table, no environment, and limits on CPU
// time, memory, file size, open files and wall-clock time. Whatever the
// recording makes the game do, the worst it can do is end its own process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "halloffame/high_score_table.h"

namespace vordix::world {

struct ReplaySetup {
  std::filesystem::path game;      // the vordix executable
  std::filesystem::path pictures;  // the folder holding the game's pictures
  std::filesystem::path work;      // where each replay's own folder is made
  double cpuSeconds = 20;
  double wallSeconds = 40;
  std::uint64_t memoryBytes = 1024ull << 20;
  std::uint64_t fileBytes = 4ull << 20;
};

struct ReplayResult {
  enum class Outcome { kEnded, kFailed, kLimits } outcome = Outcome::kFailed;
  std::string detail;  // why it failed, for the log and the reason
  // Read from the game's own outputs when it ended.
  int finishedGames = 0;  // entries the run put in the blank table
  std::string nameCodes;  // the first entry's name, in the game's codes
  float tablePoints = 0;  // and its score
  float points = 0;       // the state at the end of the run
  int level = 0;
  bool gameOver = false;  // no game going on when the run ended
  double cpuSeconds = 0;  // the child's CPU time
};

ReplayResult Replay(const ReplaySetup& setup, std::string_view recording);

// Removes the replay folders in `work` that no living verifier holds (a
// verifier killed in the middle of a replay leaves its folder behind);
// returns how many.
int RemoveOrphanedScratch(const std::filesystem::path& work);

// What `vordix --version` says, less the program's name ("1.0").
std::string GameVersion(const std::filesystem::path& game, const std::filesystem::path& work);

// The score the blank table holds in every place (the game's own blank
// table, halloffame/high_score_table.h).
using vordix::kBlankScore;

}  // namespace vordix::world
