/*
 * Declares the game's name and the function giving its version text.
 */
#pragma once

namespace vordix {

inline constexpr const char* kGameName = "vordix";
const char* VersionText();

}  // namespace vordix
