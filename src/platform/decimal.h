// Decimal text of singles: how the command line, key scripts, settings and
// files give numbers, and how state dumps write them. The same text gives
// the same single on every machine the game is built for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vordix {

// The single nearest to the decimal number that is the whole of `text`:
// an optional "-", digits with at most one ".", at least one digit, then
// optionally "e" or "E", an optional sign and digits ("-3", "1e5", ".5",
// "5."). Ties go to the even single, as in every correct reader. A number
// too large for a single gives an infinity, one too small a zero of its
// sign. Nothing for any other text.
std::optional<float> NearestSingle(std::string_view text);
// The same for a double (the window's pace).
std::optional<double> NearestDouble(std::string_view text);

// A decimal number ("45296.55", "-3", "+1e5", ".5") rounded to the nearest
// single. False for anything else, for numbers too large for a single, and
// for numbers other than zero that are too small to be told from zero.
bool ReadSingle(std::string_view text, float& value);

// The shortest decimal text that reads back as exactly the same single (of
// two equally short, the nearer), in plain form unless the E form is
// shorter: "101.5", "0.1", "100", "1e+09", "-2.5e-05", "inf", "nan".
std::string SingleText(float value);
// The shortest text in printf's %g form that reads back as exactly the same
// double (the window's pace in the settings file).
std::string DoubleText(double value);

}  // namespace vordix
