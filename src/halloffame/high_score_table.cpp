#include "halloffame/high_score_table.h"

#include <utility>

namespace vordix {

HighScoreTable BlankHighScoreTable() {
  HighScoreTable table;
  table.scores.fill(kBlankScore);
  return table;
}

HighScoreTable ReadHighScores(Platform& platform) {
  HighScoreTable table;
  platform.OpenTextForReading(kHighScoreFile);
  for (std::string& name : table.names) name = platform.ReadItem();
  for (float& score : table.scores) score = platform.ReadNumberItem();
  platform.CloseFile();
  return table;
}

void WriteHighScores(Platform& platform, const HighScoreTable& table) {
  platform.OpenTextForWriting(kHighScoreFile);
  for (const std::string& name : table.names) platform.WriteLine(NameLine(name));
  for (float score : table.scores) platform.WriteLine(NumberText(score));
  platform.CloseFile();
}

std::string NameLine(std::string_view name) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const bool quote = name.find_first_of(",\r\n") != std::string_view::npos ||
                     (!name.empty() && (blank(name.front()) || blank(name.back())));
  // A name that holds a double quote cannot be quoted; it never needs to be,
  // since only an item without quotes around it can hold one, and such an
  // item has no comma, no line end and no blanks around it.
  if (!quote || name.find('"') != std::string_view::npos) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

std::optional<int> FirstRankReached(const HighScoreTable& table, float points) {
  for (int rank = 0; rank < kRanks; ++rank) {
    if (table.scores[rank] <= points) return rank;
  }
  return std::nullopt;
}

void InsertAt(HighScoreTable& table, int rank, std::string name, float score) {
  for (int r = kRanks - 1; r > rank; --r) {
    table.names[r] = std::move(table.names[r - 1]);
    table.scores[r] = table.scores[r - 1];
  }
  table.names[rank] = std::move(name);
  table.scores[rank] = score;
}

}  // namespace vordix
