// The ten-place table and its file, "highscor.dat": ten lines of names, then
// ten lines of scores in the game's number text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vordix {

constexpr int kRanks = 10;
inline constexpr std::string_view kHighScoreFile = "highscor.dat";

struct HighScoreTable {
  std::array<std::string, kRanks> names;  // rank 1 first
  std::array<float, kRanks> scores{};
};

// The score of every place of a blank table: below any game's points, so
// every game that ends is entered at rank 1 (and asked for a name), and no
// game could have left it.
inline constexpr float kBlankScore = -1;

// The table a world run is played and checked on: ten empty names, every
// score kBlankScore.
HighScoreTable BlankHighScoreTable();

// Reads the table. A missing file ends the program with "File not found",
// fewer than twenty items with "Input past end of file".
HighScoreTable ReadHighScores(Platform& platform);

// Replaces the file with the table. The old file stays whole until the new
// one is complete.
void WriteHighScores(Platform& platform, const HighScoreTable& table);

// A name as its line in the file: inside double quotes when it would not
// read back as itself otherwise (a comma or line end in it, blanks around
// it).
std::string NameLine(std::string_view name);

// The first rank (0-based) whose score the points reach, going from the top;
// nothing when there is none.
std::optional<int> FirstRankReached(const HighScoreTable& table, float points);

// Puts the name and score at `rank` (0-based), moving that rank and every one
// below it down one place; the last entry drops off.
void InsertAt(HighScoreTable& table, int rank, std::string name, float score);

}  // namespace vordix
