// The hall of fame: "Goster" shows the table, "Ekle" offers the score of the
// game that has just ended.
#include "halloffame/hall_of_fame.h"

#include <string>

#include "core/screens.h"
#include "halloffame/high_score_table.h"
#include "halloffame/name_entry.h"

namespace vordix {
namespace {

void ShowTable(Game& game) {
  Platform& p = game.platform;
  const HighScoreTable table = ReadHighScores(p);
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
    if (key == "\r" || key == "\x1b" || key == " ") return;
  }
}

void AddScore(Game& game) {
  HighScoreTable table = ReadHighScores(game.platform);
  for (int rank = 0; rank < kRanks; ++rank) {
    if (table.scores[rank] <= game.Points) {
      InsertAt(table, rank, EnterName(game), game.Points);
      break;
    }
  }
  WriteHighScores(game.platform, table);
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
