// Reading the command line by the table of options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace vordix {

// Parses argv[1..] by the table of options (app/option_table.h). On a bad
// option or a missing value returns nothing and sets `error` to a one-line
// message.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

}  // namespace vordix
