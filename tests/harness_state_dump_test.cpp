/*
 * Checks the JSON text that StateDumpJson makes of a game's state. The tests set members of a
 * TestGame's game, dump it, and read the text back with Reader, a small recursive parser that
 * moves one index through the text. Reader reports malformed text as a test failure and carries
 * on, then returns the members by name. The tests compare a member's kind, its value or, where the
 * written form matters, its digits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "platform/keys.h"
#include "support/test_game.h"

namespace vordix {
namespace {

// A strict reader of the dump's JSON: one object whose members are numbers,
// strings or arrays of numbers (null read as NaN). Numbers are read back as singles.
struct Value {
  // Any leaves the kind at kNull when it meets null, so that branch only has to move the index.
  enum Kind { kNumber, kString, kArray, kNull } kind = kNull;
  float number = 0;
  std::string text;  // kString: the character codes; kNumber: the digits
  std::vector<float> array;
};

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  // Reads the whole text, so only white space may follow the closing brace. The loop reads a name
  // before it looks for a comma, which makes an empty object or a trailing comma a failure.
  std::map<std::string, Value> Object() {
    std::map<std::string, Value> members;
    Expect('{');
    do {
      const std::string name = String();
      Expect(':');
      // The map would hide a repeated name by keeping the later value, so the repeat is reported
      // before the assignment.
      if (members.count(name) != 0) ADD_FAILURE() << "member twice: " << name;
      members[name] = Any();
    } while (Take(','));
    Expect('}');
    Space();
    if (i_ != s_.size()) ADD_FAILURE() << "text after the object at " << i_;
    return members;
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  // Skips white space, then consumes the character only if it matches, so callers can use it to
  // ask what comes next.
  bool Take(char c) {
    Space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) ADD_FAILURE() << "expected " << c << " at " << i_;
  }
  // The next character decides the kind, and whatever is not a string, an array or null must pass
  // as a number. Arrays call back into this method: "[1, null]" gives 1 and NaN.
  Value Any() {
    Space();
    Value v;
    if (i_ < s_.size() && s_[i_] == '"') {
      v.kind = Value::kString;
      v.text = String();
    } else if (Take('[')) {
      v.kind = Value::kArray;
      // The empty array is tested first because the loop begins by reading an element; for the
      // same reason "[1,]" fails as a bad number.
      if (!Take(']')) {
        do {
          const Value element = Any();
          v.array.push_back(element.kind == Value::kNull ? std::nanf("") : element.number);
        } while (Take(','));
        Expect(']');
      }
    } else if (s_.compare(i_, 4, "null") == 0) {
      i_ += 4;
    } else {
      v = Number();
    }
    return v;
  }
  // Checks the JSON grammar by hand before converting, since strtof alone would also take "inf",
  // "0x10" or ".5". For "-2.5e+3" it passes the sign, the digits 2, the fraction 5 and the
  // exponent 3, and keeps all of it as text.
  Value Number() {
    Space();
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const std::size_t digits = i_;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    // A zero may only stand alone before the point: "0.1" has one digit there and passes, "05" has
    // two and fails.
    if (i_ == digits || (s_[digits] == '0' && i_ - digits > 1)) ADD_FAILURE() << "bad number at " << start;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      const std::size_t fraction = i_;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      if (i_ == fraction) ADD_FAILURE() << "bad fraction at " << start;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      const std::size_t exponent = i_;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      if (i_ == exponent) ADD_FAILURE() << "bad exponent at " << start;
    }
    Value v;
    v.kind = Value::kNumber;
    v.text = s_.substr(start, i_ - start);
    // Converting straight to a single avoids rounding twice, first to a double and then to a
    // float.
    v.number = std::strtof(v.text.c_str(), nullptr);
    return v;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      const auto c = static_cast<unsigned char>(s_[i_++]);
      // Only printable ASCII may stand raw, so a byte such as 0x82 has to arrive as an escape.
      if (c < 32 || c > 126) ADD_FAILURE() << "raw byte " << int(c) << " in a string";
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const char e = s_[i_++];
      if (e == 'u') {
        const unsigned long code = std::strtoul(s_.substr(i_, 4).c_str(), nullptr, 16);
        i_ += 4;
        if (code > 255) ADD_FAILURE() << "code above 255";
        out += static_cast<char>(code);
      } else if (e == '"' || e == '\\' || e == '/') {
        out += e;
      } else {
        ADD_FAILURE() << "escape \\" << e;
      }
    }
    Expect('"');
    return out;
  }

  // Refers to the caller's text without copying it. A temporary dump lives until the end of the
  // full expression, so Object must be called in the same statement, as the tests do.
  const std::string& s_;
  std::size_t i_ = 0;
};

TEST(StateDump, HoldsEveryMemberWithItsLength) {
  testing::TestGame t;
  const std::map<std::string, Value> dump = Reader(StateDumpJson(t.game())).Object();
  const std::map<std::string, std::size_t> arrays = {
      {"ShipX", 8},     {"ShipY", 8},      {"ShipLife", 8}, {"ShipAttack", 8},  {"FireRange", 8},
      {"ShipSpeed", 8}, {"ShipRising", 8}, {"ShotX", 16},   {"ShotY", 16},      {"ShotOn", 16},
      {"StarOn", 101},  {"StarX", 101},    {"StarY", 101},  {"StarSpeed", 101}, {"StarColour", 101}};
  const char* scalars[] = {"Level",       "LevelKills",  "Points",      "Fuel",       "GameOver",     "Shield",
                           "ShieldLife",  "ShieldOn",    "SoundOff",    "Drift",      "CombatPasses", "StarPasses",
                           "LevelPasses", "BonusPasses", "DriftPasses", "FuelPasses", "BlinkPolls",   "BonusKind",
                           "BonusX",      "BonusY",      "RandomState"};
  for (const auto& [name, length] : arrays) {
    // An assertion, because at() would throw on a missing name.
    ASSERT_EQ(dump.count(name), 1u) << name;
    EXPECT_EQ(dump.at(name).kind, Value::kArray) << name;
    EXPECT_EQ(dump.at(name).array.size(), length) << name;
  }
  for (const char* name : scalars) {
    ASSERT_EQ(dump.count(name), 1u) << name;
    EXPECT_EQ(dump.at(name).kind, Value::kNumber) << name;
  }
  for (const char* name : {"PressedKey", "PauseKey"}) {
    ASSERT_EQ(dump.count(name), 1u) << name;
    EXPECT_EQ(dump.at(name).kind, Value::kString) << name;
  }
  // Catches members the lists do not name: 15 arrays, 21 scalars and the 2 strings make 38.
  EXPECT_EQ(dump.size(), arrays.size() + std::size(scalars) + 2);
  EXPECT_EQ(dump.at("RandomState").text, "327680");
}

TEST(StateDump, NumbersReadBackAsTheSameSingle) {
  const struct {
    float value;
    const char* text;  // the shortest form, or "" when only the value counts
  } cases[] = {
      {0, "0"},
      {100, "100"},
      {101.5f, "101.5"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {45296.55f, "45296.55"},
      {16777216.0f, "16777216"},
      {1.0e9f, ""},
      {std::numeric_limits<float>::max(), ""},
      {std::numeric_limits<float>::denorm_min(), ""},
      {1.0f / 3.0f, ""},
      {-0.0f, "-0"},
  };
  testing::TestGame t;
  for (const auto& c : cases) {
    t.game().Points = c.value;
    // The same value also goes through an array, at its last element.
    t.game().ShotY[15] = c.value;
    const std::map<std::string, Value> dump = Reader(StateDumpJson(t.game())).Object();
    EXPECT_EQ(dump.at("Points").number, c.value) << c.value;
    // -0 and 0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(dump.at("Points").number), std::signbit(c.value)) << c.value;
    EXPECT_EQ(dump.at("ShotY").array[15], c.value) << c.value;
    if (*c.text != '\0') { EXPECT_EQ(dump.at("Points").text, c.text); }
  }
}

TEST(StateDump, NumbersWithoutAJsonFormAreNull) {
  testing::TestGame t;
  t.game().Fuel = std::numeric_limits<float>::infinity();
  t.game().StarX[100] = std::nanf("");
  const std::map<std::string, Value> dump = Reader(StateDumpJson(t.game())).Object();
  // A scalar keeps its kind, so null shows as kNull; an array element is stored as a bare float,
  // where null can only show as NaN.
  EXPECT_EQ(dump.at("Fuel").kind, Value::kNull);
  EXPECT_TRUE(std::isnan(dump.at("StarX").array[100]));
}

TEST(StateDump, StringsKeepEveryCharacterCode) {
  const std::string cases[] = {
      "", std::string(keys::kUp), "\x1b", "\r", " ", "P", "\"", "\\", "\x7f", "\x82\xFF", "</script>",
  };
  testing::TestGame t;
  for (const std::string& key : cases) {
    t.game().PressedKey = key;
    // The added x makes the two members differ, so a swap would show, and proves that text after a
    // zero code is not cut off.
    t.game().PauseKey = key + "x";
    const std::map<std::string, Value> dump = Reader(StateDumpJson(t.game())).Object();
    EXPECT_EQ(dump.at("PressedKey").text, key);
    EXPECT_EQ(dump.at("PauseKey").text, key + "x");
  }
  t.game().PressedKey = std::string(keys::kRight);
  // Looks at the raw text, because Reader skips white space and would not notice a change in the
  // layout or in the escape's form.
  EXPECT_NE(StateDumpJson(t.game()).find(R"("PressedKey": "\u0000M")"), std::string::npos);
}

TEST(StateDump, WritesTheStateOfTheGame) {
  testing::TestGame t;
  Game& g = t.game();
  g.ShipX[7] = 282.5f;
  g.ShipRising[3] = 1;
  g.ShipSpeed[5] = 2.5f;
  g.ShotOn[15] = 1;
  g.StarColour[100] = 255;
  g.BonusY = 180;
  g.Drift = -1;
  // The random state is set on the platform, not on the game. Its digits are compared as text,
  // since a six-digit format would turn 16777215 into 1.67772e+07.
  t.platform().randomState = 16777215;
  const std::map<std::string, Value> dump = Reader(StateDumpJson(g)).Object();
  EXPECT_EQ(dump.at("ShipX").array[7], 282.5f);
  EXPECT_EQ(dump.at("ShipRising").array[3], 1);
  EXPECT_EQ(dump.at("ShipSpeed").array[5], 2.5f);
  EXPECT_EQ(dump.at("ShotOn").array[15], 1);
  EXPECT_EQ(dump.at("StarColour").array[100], 255);
  EXPECT_EQ(dump.at("BonusY").number, 180);
  EXPECT_EQ(dump.at("Drift").number, -1);
  EXPECT_EQ(dump.at("RandomState").text, "16777215");
}

}  // namespace
}  // namespace vordix
