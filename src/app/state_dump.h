// The game state as one JSON object: every variable under its own name,
// arrays from index 0, numbers as the shortest decimal that reads back as the
// same single, the random generator's state as an integer.
#pragma once

#include <string>

#include "core/game.h"

namespace vordix {

std::string StateDumpJson(const Game& game);

// A JSON string for bytes of the PC's character set: quotes, backslashes,
// control characters and every byte above 126 written as \u00XX (the
// character code), so "\0H" becomes "\u0000H".
std::string JsonString(const std::string& text);

}  // namespace vordix
