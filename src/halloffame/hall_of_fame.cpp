// The hall of fame: "Goster" shows the table, "Ekle" offers the score of the
// game that has just ended.
#include "halloffame/hall_of_fame.h"

#include <optional>
#include <string>
#include <utility>

#include "core/screens.h"
#include "halloffame/high_score_table.h"
#include "halloffame/name_entry.h"
#include "platform/keys.h"

namespace vordix {
namespace {

HighScoreTable LockedRead(Platform& p) {
  const FileLock lock = p.LockFile(kHighScoreFile);
  return ReadHighScores(p);
}

void ShowTable(Game& game) {
  Platform& p = game.platform;
  const HighScoreTable table = LockedRead(p);
  p.ClearScreen();
  p.MoveCursor(1, 5);
  p.SetTextColour(12);
  p.PrintText("Hall Of Fame..");
  p.SetTextColour(14);
  for (int r = 1; r <= kRanks; ++r) {
    p.MoveCursor(static_cast<float>(r + 2), 1);
    p.PrintTextInline(" " + std::to_string(r) + ". ");
    p.PrintText(table.names[r - 1]);
    p.MoveCursor(static_cast<float>(r + 2), 30);
    p.PrintNumber(table.scores[r - 1]);
  }
  for (;;) {
    const std::string key = p.PollKey();
    if (key == keys::kEnter || key == keys::kEsc || key == keys::kSpace) return;
  }
}

// The name is asked with the file free, so that another game ending in the
// same folder is never held up by this player's typing. The insert is made
// in the table as it is when the lock is taken again: an entry saved by
// another game in the meantime stays, and both are in score order.
void AddScore(Game& game) {
  Platform& p = game.platform;
  std::optional<std::string> name;
  if (FirstRankReached(LockedRead(p), game.Points)) name = EnterName(game);

  const FileLock lock = p.LockFile(kHighScoreFile);
  HighScoreTable table = ReadHighScores(p);
  const std::optional<int> rank = FirstRankReached(table, game.Points);
  if (name && rank) InsertAt(table, *rank, std::move(*name), game.Points);
  WriteHighScores(p, table);
}

}  // namespace

void HallOfFame(Game& game, std::string_view command) {
  if (command == "Goster") {
    ShowTable(game);
  } else if (command == "Ekle") {
    AddScore(game);
  }
}

void EndGame(Game& game, std::string_view banner) {
  ShowBanner(game, banner);
  HallOfFame(game, "Ekle");
  HallOfFame(game, "Goster");
  game.GameOver = 1;
}

}  // namespace vordix
