// What the world table answered about a run, and the words a player reads
// for it: the window prints them and shows them on the game's screen, the
// page shows them under the game (it asks the game for them, so both say the
// same).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vordix {

// Where the window's --world sends runs when --world-server is not given:
// vordix-server's own default address.
inline constexpr std::string_view kDefaultWorldServer = "http://127.0.0.1:8080";

struct WorldAnswer {
  enum class Kind {
    kOnBoard,      // checked and on the board at `rank`
    kBelowBoard,   // checked, but below the board's last place
    kRefused,      // the replay did not give what was claimed (`message`)
    kPending,      // not checked yet when the client stopped waiting
    kError,        // the table answered an error (`message`)
    kUnreachable,  // no answer (`message`: why)
    kAlreadySent,  // the token was used: this run arrived before
  };
  Kind kind = Kind::kError;
  std::string board;  // "daily" or "open"
  std::string day;    // the daily board's day
  std::optional<long long> rank;
  long long points = 0;
  std::string message;
};

// One or two sentences for the player.
std::string WorldAnswerWords(const WorldAnswer& answer);

// A kind by its name in the page ("on_board", "below_board", "refused",
// "pending", "error", "unreachable", "already_sent"); nothing for another.
std::optional<WorldAnswer::Kind> WorldAnswerKind(std::string_view name);

}  // namespace vordix
