// Asking the player for a name in the hall-of-fame box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/game.h"

namespace vordix {

// The one item of a typed line: leading blanks and tabs dropped; a quoted
// item runs to the closing quote (or the end of the line), any other to the
// end of the line less its trailing blanks. Nothing when more follows the
// item than blanks (a comma, or text after the closing quote).
std::optional<std::string> NameItem(std::string_view line);

// Draws the box and reads lines until one holds exactly one item; each line
// refused gets "Redo from start".
std::string EnterName(Game& game);

}  // namespace vordix
