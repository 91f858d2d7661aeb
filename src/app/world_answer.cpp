/*
 * Turns a world table answer into the sentences a player reads, and a kind's name from the page
 * into its enum value. WorldAnswerWords picks the sentence by kind and has BoardName name the
 * board, while free text from the table passes through Said first. Both directions work on their
 * arguments alone and keep no state between calls.
 */
#include "app/world_answer.h"

#include <array>
#include <utility>

namespace vordix {
namespace {

// Any board other than "daily" is named as the all-time one, the empty name included; the day
// counts only for the daily board.
std::string BoardName(const WorldAnswer& answer) {
  if (answer.board == "daily") return answer.day.empty() ? "today's board" : "the board of " + answer.day;
  return "the all-time board";
}

// A message from outside, one line, not too long to read.
std::string Said(std::string_view message) {
  constexpr std::size_t kLongest = 200;
  std::string said;
  // The cast matters where char is signed: bytes of 128 and up would be negative there, and UTF-8
  // letters would turn into spaces.
  for (char c : message.substr(0, kLongest)) said += (static_cast<unsigned char>(c) < 32) ? ' ' : c;
  if (message.size() > kLongest) said += "...";
  while (!said.empty() && said.back() == ' ') said.pop_back();
  // "bad name" becomes "bad name.", while a text cut at 200 already ends in "..." and gets no
  // further stop. An empty message stays empty.
  if (!said.empty() && said.back() != '.' && said.back() != '!' && said.back() != '?') said += '.';
  return said;
}

}  // namespace

std::string WorldAnswerWords(const WorldAnswer& answer) {
  using Kind = WorldAnswer::Kind;
  switch (answer.kind) {
    case Kind::kOnBoard:
      // A missing rank is printed as 0, so whoever sets kOnBoard should set the rank too.
      return "On " + BoardName(answer) + " at rank " + std::to_string(answer.rank.value_or(0)) + " with " +
             std::to_string(answer.points) + " points.";
    case Kind::kBelowBoard:
      return "Not on the board: the run was checked and kept, but " + std::to_string(answer.points) +
             " points is below the last place of " + BoardName(answer) + ".";
    case Kind::kRefused: return "Not on the board. The world table refused the run: " + Said(answer.message);
    case Kind::kPending:
      return "The world table has the run but has not checked it yet; look for it on the board later.";
    case Kind::kError: return "The world table answered with an error: " + Said(answer.message);
    case Kind::kUnreachable: return "The world table cannot be reached: " + Said(answer.message);
    case Kind::kAlreadySent: return "This run was already sent to the world table.";
  }
  // Reached only by a value outside the enum, since each kind returns above.
  return {};
}

std::optional<WorldAnswer::Kind> WorldAnswerKind(std::string_view name) {
  using Kind = WorldAnswer::Kind;
  static constexpr std::array<std::pair<std::string_view, Kind>, 7> kNames = {{{"on_board", Kind::kOnBoard},
                                                                               {"below_board", Kind::kBelowBoard},
                                                                               {"refused", Kind::kRefused},
                                                                               {"pending", Kind::kPending},
                                                                               {"error", Kind::kError},
                                                                               {"unreachable", Kind::kUnreachable},
                                                                               {"already_sent", Kind::kAlreadySent}}};
  for (const auto& [text, kind] : kNames) {
    if (text == name) return kind;
  }
  return std::nullopt;
}

}  // namespace vordix
