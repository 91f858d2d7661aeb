/*
 * Checks a state of the game, and the score file it keeps, against the rules both must obey.
 * CheckPassState runs groups of checks that add a line of text to one shared Report for each
 * broken rule, so an empty result means that all of them hold. ReadScoreTable reads the score file
 * strictly and stops at the first thing wrong. CheckScoreUpdate takes two tables read that way,
 * from before and after a game, and accepts no change or exactly one new entry at its proper rank.
 */
#include "soak/invariants.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace vordix::soak {
namespace {

// Collects the broken rules of one state.
class Report {
 public:
  // Writes the parts one after another into a single line. Nine digits are enough to tell any two
  // different floats apart, so a value just past a limit does not print as the limit itself.
  template <typename... Parts>
  void Fail(const Parts&... parts) {
    std::ostringstream line;
    line.precision(9);
    (line << ... << parts);
    lines.push_back(line.str());
  }
  std::vector<std::string> lines;
};

// False for a NaN but true for an infinity, so a test such as "whole and not negative" lets an
// infinite value through; CheckFinite is what catches it.
bool Whole(float v) { return std::floor(v) == v; }
// Both ends are allowed. A NaN compares false and so counts as outside.
bool Within(float v, float low, float high) { return v >= low && v <= high; }
bool OneOf(float v, std::initializer_list<float> values) {
  for (float w : values)
    if (v == w) return true;
  return false;
}

// Life, attack, speed and bottom of patrol of each enemy kind when it enters.
struct EnemyKind {
  float life, attack, speed, bottom;
};
// Indexed by ship kind. Entries 0 and 1 are blank because the loop over the enemies starts at
// kFirstEnemy.
constexpr EnemyKind kKinds[8] = {{},
                                 {},
                                 {100, 3, 1, 60},
                                 {130, 5, 1.5f, 65},
                                 {150, 8, 2, 70},
                                 {200, 10, 2.5f, 75},
                                 {250, 20, 3, 80},
                                 {500, 3, 2, 85}};
// Indexed by ship kind as well, but compared for all eight, the two zeros included; the ranges are
// expected never to change.
constexpr float kFireRanges[8] = {0, 0, 10, 12, 16, 20, 24, 30};

template <std::size_t N>
void CheckFinite(Report& r, const char* name, const std::array<float, N>& values) {
  for (std::size_t i = 0; i < N; ++i)
    if (!std::isfinite(values[i])) r.Fail(name, "(", i, ") is ", values[i]);
}

// Needed besides the range checks, since a comparison such as `life <= 0` is false for a NaN and
// would report nothing.
void CheckFinite(Report& r, const Game& g) {
  CheckFinite(r, "ShipX", g.ShipX);
  CheckFinite(r, "ShipY", g.ShipY);
  CheckFinite(r, "ShipLife", g.ShipLife);
  CheckFinite(r, "ShipAttack", g.ShipAttack);
  CheckFinite(r, "FireRange", g.FireRange);
  CheckFinite(r, "ShipSpeed", g.ShipSpeed);
  CheckFinite(r, "ShipRising", g.ShipRising);
  CheckFinite(r, "ShotX", g.ShotX);
  CheckFinite(r, "ShotY", g.ShotY);
  CheckFinite(r, "ShotOn", g.ShotOn);
  CheckFinite(r, "StarOn", g.StarOn);
  CheckFinite(r, "StarX", g.StarX);
  CheckFinite(r, "StarY", g.StarY);
  CheckFinite(r, "StarSpeed", g.StarSpeed);
  CheckFinite(r, "StarColour", g.StarColour);
  const std::pair<const char*, float> scalars[] = {{"Level", g.Level},
                                                   {"LevelKills", g.LevelKills},
                                                   {"Points", g.Points},
                                                   {"Fuel", g.Fuel},
                                                   {"GameOver", g.GameOver},
                                                   {"Shield", g.Shield},
                                                   {"ShieldLife", g.ShieldLife},
                                                   {"ShieldOn", g.ShieldOn},
                                                   {"SoundOff", g.SoundOff},
                                                   {"Drift", g.Drift},
                                                   {"CombatPasses", g.CombatPasses},
                                                   {"StarPasses", g.StarPasses},
                                                   {"LevelPasses", g.LevelPasses},
                                                   {"BonusPasses", g.BonusPasses},
                                                   {"DriftPasses", g.DriftPasses},
                                                   {"FuelPasses", g.FuelPasses},
                                                   {"BlinkPolls", g.BlinkPolls},
                                                   {"BonusKind", g.BonusKind},
                                                   {"BonusX", g.BonusX},
                                                   {"BonusY", g.BonusY}};
  for (const auto& [name, value] : scalars)
    if (!std::isfinite(value)) r.Fail(name, " is ", value);
}

void CheckScalars(Report& r, const Game& g) {
  if (!Whole(g.Level) || !Within(g.Level, 1, 10)) r.Fail("Level ", g.Level, " is not 1 to 10");
  if (!Whole(g.LevelKills) || g.LevelKills < 0) r.Fail("LevelKills ", g.LevelKills);
  if (!Whole(g.Points) || g.Points < 0) r.Fail("Points ", g.Points);
  if (!Whole(g.Fuel) || !Within(g.Fuel, 0, 100)) r.Fail("Fuel ", g.Fuel);
  // An empty tank and a running game must not be seen together: a state with Fuel 0 passes only if
  // GameOver is already 1.
  if (g.Fuel <= 0 && g.GameOver != 1) r.Fail("Fuel ", g.Fuel, " but the game goes on");
  if (!OneOf(g.GameOver, {0, 1})) r.Fail("GameOver ", g.GameOver);
  if (!OneOf(g.ShieldOn, {0, 1})) r.Fail("ShieldOn ", g.ShieldOn);
  // A reset leaves ShieldOn as it was, so a new game's first pass can spend
  // one charge more than it has: -1.
  if (!Whole(g.Shield) || g.Shield < -1) r.Fail("Shield ", g.Shield);
  if (g.ShieldOn == 1 && g.Shield <= 0) r.Fail("ShieldOn with Shield ", g.Shield);
  if (g.SoundOff != 0) r.Fail("SoundOff ", g.SoundOff);
  if (!OneOf(g.Drift, {-2, -1, 0, 1, 2})) r.Fail("Drift ", g.Drift);
  // The last figure is the highest value a counter may show, one below the count at which it
  // starts again. BlinkPolls returns to 0 on the 500th poll, so 499 is its top.
  const std::tuple<const char*, float, float> counters[] = {
      {"CombatPasses", g.CombatPasses, 3}, {"StarPasses", g.StarPasses, 19},   {"LevelPasses", g.LevelPasses, 24},
      {"BonusPasses", g.BonusPasses, 29},  {"DriftPasses", g.DriftPasses, 49}, {"FuelPasses", g.FuelPasses, 499},
      {"BlinkPolls", g.BlinkPolls, 499}};
  for (const auto& [name, value, top] : counters)
    if (!Whole(value) || !Within(value, 0, top)) r.Fail(name, " ", value, " is not 0 to ", top);
}

void CheckShips(Report& r, const Game& g) {
  const float x = g.ShipX[kPlayer];
  const float y = g.ShipY[kPlayer];
  // From (100, 100) in steps of 3 across and 2 up and down.
  if (!Within(x, 10, 280) || std::fmod(x - 100, 3.0f) != 0) r.Fail("player x ", x);
  // The start at 100 is even and the steps are 2, so an even y is all that has to be tested. For x
  // the start is subtracted first: 97 gives -3, remainder 0, while 98 gives -2 and is reported.
  if (!Within(y, 50, 150) || std::fmod(y, 2.0f) != 0) r.Fail("player y ", y);
  if (!Whole(g.ShipLife[kPlayer])) r.Fail("player life ", g.ShipLife[kPlayer]);
  if (g.GameOver != 1 && g.ShipLife[kPlayer] <= 0) r.Fail("player life ", g.ShipLife[kPlayer], " but the game goes on");
  // There is a lower limit but no upper one.
  if (!Whole(g.ShipAttack[kPlayer]) || g.ShipAttack[kPlayer] < 4) r.Fail("player attack ", g.ShipAttack[kPlayer]);
  for (int i = 0; i <= kLastEnemy; ++i)
    if (g.FireRange[i] != kFireRanges[i]) r.Fail("FireRange(", i, ") ", g.FireRange[i]);
  if (g.ShipX[0] != 0 || g.ShipY[0] != 0 || g.ShipLife[0] != 0 || g.ShipAttack[0] != 0) r.Fail("ship kind 0 is used");

  for (int k = kFirstEnemy; k <= kLastEnemy; ++k) {
    const EnemyKind& kind = kKinds[k];
    const float ex = g.ShipX[k];
    const float ey = g.ShipY[k];
    if (!OneOf(g.ShipRising[k], {0, 1})) r.Fail("ShipRising(", k, ") ", g.ShipRising[k]);
    // Speed may also be 0 and attack, below, 4, besides the figures the kind enters with; neither
    // depends here on whether the kind is present.
    if (!OneOf(g.ShipSpeed[k], {0, kind.speed})) r.Fail("ShipSpeed(", k, ") ", g.ShipSpeed[k]);
    if (!OneOf(g.ShipAttack[k], {4, kind.attack})) r.Fail("ShipAttack(", k, ") ", g.ShipAttack[k]);
    if (g.ShipLife[k] > std::max(kind.life, 100.0f)) r.Fail("ShipLife(", k, ") ", g.ShipLife[k]);
    // An x of 0 marks a kind that is not on the screen. Its y must then be 0 too, and the position
    // and life rules further down do not apply; a life of 0 or less is accepted here.
    if (ex == 0) {
      if (ey != 0) r.Fail("absent kind ", k, " has y ", ey);
      continue;
    }
    // Enters at 20..269; moves right only below 280 and left only above 10,
    // by at most 3, in steps of halves.
    if (!(ex > 7 && ex < 283) || !Whole(ex * 2)) r.Fail("kind ", k, " x ", ex);
    // The lower limit differs by kind: kind 2 may go down to 60, kind 7 to 85.
    if (!Whole(ey) || !Within(ey, 20, kind.bottom)) r.Fail("kind ", k, " y ", ey, " outside 20 to ", kind.bottom);
    if (g.ShipLife[k] <= 0) r.Fail("kind ", k, " is present with life ", g.ShipLife[k]);
  }
}

void CheckShots(Report& r, const Game& g) {
  if (g.ShotX[0] != 0 || g.ShotY[0] != 0 || g.ShotOn[0] != 0) r.Fail("shot slot 0 is used");
  for (int s = 1; s <= 15; ++s) {
    const float on = g.ShotOn[s];
    const float x = g.ShotX[s];
    const float y = g.ShotY[s];
    if (!OneOf(on, {0, 1})) r.Fail("ShotOn(", s, ") ", on);
    // These wide limits hold for free slots too, which may keep the position of an old shot. A
    // shot in flight has to meet the narrower ones below.
    if (!Whole(y) || !Within(y, 0, 182)) r.Fail("ShotY(", s, ") ", y);
    if (!Within(x, 0, 319)) r.Fail("ShotX(", s, ") ", x);
    if (on != 1) continue;
    // Slots 1 to 5 are the player's and 6 to 15 the enemies'. A player's shot keeps the x it was
    // fired from, so it obeys the same steps of 3 from 100 as the player.
    if (s <= 5) {
      // Fired from the player's place, one pixel up per update, gone below 5.
      if (!Within(x, 10, 280) || std::fmod(x - 100, 3.0f) != 0) r.Fail("player shot ", s, " x ", x);
      if (!Within(y, 5, 150)) r.Fail("player shot ", s, " y ", y);
    } else {
      // Fired from an enemy's place; the cruiser's steers towards the player;
      // gone above 175.
      if (!(x > 7 && x < 283) || !Whole(x * 2)) r.Fail("enemy shot ", s, " x ", x);
      if (!Within(y, 20, 175)) r.Fail("enemy shot ", s, " y ", y);
    }
  }
}

void CheckStars(Report& r, const Game& g) {
  if (g.StarOn[0] != 0 || g.StarX[0] != 0 || g.StarY[0] != 0) r.Fail("star 0 is used");
  for (int i = 1; i <= 100; ++i) {
    const float x = g.StarX[i];
    const float y = g.StarY[i];
    if (!OneOf(g.StarOn[i], {0, 1})) r.Fail("StarOn(", i, ") ", g.StarOn[i]);
    // Speed 0 and colour 0 pass here for a free star and are refused below for one that is on.
    if (!OneOf(g.StarSpeed[i], {0, 1, 2})) r.Fail("StarSpeed(", i, ") ", g.StarSpeed[i]);
    if (!OneOf(g.StarColour[i], {0, 7, 22, 42, 255})) r.Fail("StarColour(", i, ") ", g.StarColour[i]);
    if (!Whole(x) || !Within(x, 0, 319)) r.Fail("StarX(", i, ") ", x);
    // A free star keeps falling unseen.
    if (!Whole(y) || y < 0) r.Fail("StarY(", i, ") ", y);
    if (g.StarOn[i] != 1) continue;
    if (x < 1) r.Fail("star ", i, " on at x ", x);
    // A star moves in the same call that starts it, so one that is on has already left row 0.
    if (!Within(y, 1, 199)) r.Fail("star ", i, " on at y ", y);
    if (g.StarSpeed[i] == 0 || g.StarColour[i] == 0) r.Fail("star ", i, " on without speed or colour");
  }
}

void CheckBonus(Report& r, const Game& g) {
  const float kind = g.BonusKind;
  if (!Whole(kind) || !Within(kind, 0, 5)) r.Fail("BonusKind ", kind);
  // Checked with or without a bonus on the screen. The ends 20 and 180 are allowed only when there
  // is none, since a bonus that is present must lie from 21 to 179.
  if (!(g.BonusY == 0 || (Whole(g.BonusY) && Within(g.BonusY, 20, 180)))) r.Fail("BonusY ", g.BonusY);
  // Kind 0 means no bonus, and BonusX may then hold anything finite.
  if (kind == 0) return;
  if (!Whole(g.BonusX) || !Within(g.BonusX, 30, 279)) r.Fail("bonus x ", g.BonusX);
  if (!Within(g.BonusY, 21, 179)) r.Fail("bonus y ", g.BonusY);
}

// The items of one line of a text file as the game reads them: blanks
// skipped; a quoted item runs to the next quote; any other to the next
// comma or the line's end, its trailing blanks dropped; a comma after an
// item is passed over.
std::vector<std::string> LineItems(const std::string& line) {
  // For example `Ann, 5 ` gives "Ann" and "5": the first item ends at the comma, the blank after
  // it is skipped and the trailing one dropped.
  std::vector<std::string> items;
  std::size_t i = 0;
  // Does not check its index, so callers compare it with the line's size first.
  const auto blank = [&](std::size_t at) { return line[at] == ' ' || line[at] == '\t'; };
  // Each turn either returns or moves i past a comma, so the loop ends even on a line made of
  // commas.
  while (true) {
    while (i < line.size() && blank(i)) ++i;
    if (i == line.size()) {
      if (items.empty()) items.emplace_back();  // an empty line is one empty item
      return items;
    }
    std::string item;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      // A quote that is never closed takes the rest of the line as its item.
      item = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? line.size() : end + 1;
      while (i < line.size() && blank(i)) ++i;
    } else {
      // find gives npos, the largest size_t, when there is no comma, so min falls back to the
      // line's end.
      const std::size_t end = std::min(line.find(',', i), line.size());
      item = line.substr(i, end - i);
      while (!item.empty() && item.back() == ' ') item.pop_back();
      i = end;
    }
    items.push_back(item);
    if (i < line.size() && line[i] == ',') {
      ++i;
      // A comma at the very end is followed by one more, empty item: `A,` counts as two.
      if (i == line.size()) items.emplace_back();
    } else if (i < line.size()) {
      items.push_back(line.substr(i));  // text after a closing quote
      return items;
    }
    if (i >= line.size()) return items;
  }
}

}  // namespace

// A broken rule does not stop the later checks, so one bad value can give several lines: a NaN
// Level is reported by CheckFinite and again by CheckScalars.
std::vector<std::string> CheckPassState(const Game& game) {
  Report r;
  CheckFinite(r, game);
  CheckScalars(r, game);
  CheckShips(r, game);
  CheckShots(r, game);
  CheckStars(r, game);
  CheckBonus(r, game);
  return r.lines;
}

// The file holds ten names and then ten scores, one to a line. On failure the result is false with
// the reason in `error`, and `table` may be partly filled; on success `error` is left as it was.
bool ReadScoreTable(const std::filesystem::path& directory, ScoreTable& table, std::string& error) {
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would turn them into bare
  // LF and the search below would find none.
  std::ifstream in(directory / "highscor.dat", std::ios::binary);
  if (!in) {
    error = "highscor.dat is missing";
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // The last line needs its CR LF too. An empty file never gets here and fails on the count of
    // lines instead.
    if (end == std::string::npos) {
      error = "highscor.dat does not end with CR LF";
      return false;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() != 20) {
    error = "highscor.dat holds " + std::to_string(lines.size()) + " lines, not 20";
    return false;
  }
  // A sign cell, the number and one trailing blank, as in " 1234 " or "-5 ". A bare "1234" does
  // not match.
  static const std::regex kNumber(R"([ -](\d+|\d*\.\d+|\d(\.\d+)?E[+-]\d{2,}) )");
  table = {};
  for (int i = 0; i < 20; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    // The split looks for the pair alone, so a single CR or LF can still be inside a line.
    if (line.find_first_of("\r\n") != std::string::npos) {
      error = "line " + std::to_string(i + 1) + " of highscor.dat holds a line break";
      return false;
    }
    const std::vector<std::string> items = LineItems(line);
    // A name with a comma outside quotes would read as two items and shift everything after it, so
    // exactly one item is demanded.
    if (items.size() != 1) {
      error = "line " + std::to_string(i + 1) + " of highscor.dat reads as " + std::to_string(items.size()) +
              " items: [" + line + "]";
      return false;
    }
    if (i < 10) {
      table.names.push_back(items[0]);
    } else if (!std::regex_match(line, kNumber)) {
      error = "line " + std::to_string(i + 1) + " of highscor.dat is not a score: [" + line + "]";
      return false;
    } else {
      // Drops the sign cell and the trailing blank: " 1234 " has 6 characters, and 4 of them from
      // index 1 give "1234". The sign is put back from line[0] below.
      std::string number = line.substr(1, line.size() - 2);
      float value = std::stof(number);
      table.scores.push_back(line[0] == '-' ? -value : value);
    }
  }
  return true;
}

// Returns an empty text when the change is in order. Both tables must hold ten names and ten
// scores, as ReadScoreTable leaves them.
std::string CheckScoreUpdate(const ScoreTable& before, const ScoreTable& after, float points) {
  if (after == before) return {};
  std::size_t first = 0;
  while (first < 10 && after.names[first] == before.names[first] && after.scores[first] == before.scores[first])
    ++first;
  // The first rank that differs shows the score that came in, though not always its rank. If A
  // with 300 leads and enters 300 again, rank 1 looks unchanged and the difference shows at rank
  // 2, still with 300.
  const float entered = after.scores[first];
  if (entered > points)
    return "a score of " + std::to_string(entered) + " entered, above the game's " + std::to_string(points);
  // The rank is therefore worked out from the old scores: the first one not above the new score. A
  // tie puts the new entry ahead of the old, so 300 entering 500, 300, 100 takes rank 2.
  std::size_t rank = 0;
  while (rank < 10 && !(before.scores[rank] <= entered)) ++rank;
  if (rank == 10) return "a score of " + std::to_string(entered) + " entered but it reaches no rank";
  // Builds the table that one insertion must give; cutting back to ten drops the former last
  // entry. Comparing whole tables also catches a changed name or score elsewhere.
  ScoreTable expected = before;
  expected.names.insert(expected.names.begin() + static_cast<long>(rank), after.names[rank]);
  expected.scores.insert(expected.scores.begin() + static_cast<long>(rank), entered);
  expected.names.resize(10);
  expected.scores.resize(10);
  if (after != expected) return "the table changed otherwise than by one entry at rank " + std::to_string(rank + 1);
  return {};
}

}  // namespace vordix::soak
