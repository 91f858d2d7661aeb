// What must hold of the game after every pass, whatever keys were pressed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"

namespace vordix::soak {

// Every broken rule, one line each; empty when the state is sound. Meant for
// the state between two passes of a game in play (after ResetGame).
std::vector<std::string> CheckPassState(const Game& game);

// The high-score table as the game reads it back.
struct ScoreTable {
  std::vector<std::string> names;
  std::vector<float> scores;
  bool operator==(const ScoreTable&) const = default;
};

// Reads "highscor.dat" in `directory` as the game does and checks its form:
// twenty lines ended by CR LF, ten names that read back as they stand, ten
// scores written as the game writes numbers. Sets `error` and returns false
// when it is broken.
bool ReadScoreTable(const std::filesystem::path& directory, ScoreTable& table, std::string& error);

// Checks that `after` is `before` with at most one score of at most `points`
// placed at the first rank whose score it reaches, the ranks below moved down
// and the old rank 10 gone. Empty when it is, else what is wrong.
std::string CheckScoreUpdate(const ScoreTable& before, const ScoreTable& after, float points);

}  // namespace vordix::soak
