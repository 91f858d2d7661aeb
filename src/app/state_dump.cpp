/*
 * Builds the JSON text of a game's state. StateDumpJson adds the variables one after another to a
 * JsonObject, which appends each to a single string, and Finish closes it. Numbers go through
 * NumberText and strings through JsonString, so the values come out as valid JSON whatever the
 * game holds.
 */
#include "app/state_dump.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "platform/decimal.h"

namespace vordix {
namespace {

// Names are written as given, neither escaped nor checked for repeats, so each must be plain text
// and used once. At least one member must be added before Finish, because the first one writes the
// opening brace.
class JsonObject {
 public:
  void Number(const char* name, float value) { Member(name) += NumberText(value); }
  void Integer(const char* name, unsigned long value) { Member(name) += std::to_string(value); }
  void String(const char* name, const std::string& value) { Member(name) += JsonString(value); }
  void Array(const char* name, std::span<const float> values) {
    std::string& out = Member(name);
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ',';
      out += NumberText(values[i]);
    }
    out += ']';
  }
  std::string Finish() { return text_ + "\n}\n"; }

 private:
  // Infinities and NaN have no JSON number; they are written as null.
  static std::string NumberText(float value) { return std::isfinite(value) ? SingleText(value) : "null"; }
  // Starts a member and returns the text so that the caller can append the value, which must
  // follow at once. The separator goes before a member, not after it, so no comma is left behind
  // the last.
  std::string& Member(const char* name) {
    text_ += text_.empty() ? "{\n  \"" : ",\n  \"";
    text_ += name;
    text_ += "\": ";
    return text_;
  }
  std::string text_;
};

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 32 || code > 126) {
      // Holds the six characters of the escape and the closing zero.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string StateDumpJson(const Game& g) {
  JsonObject json;
  json.Array("ShipX", g.ShipX);
  json.Array("ShipY", g.ShipY);
  json.Array("ShipLife", g.ShipLife);
  json.Array("ShipAttack", g.ShipAttack);
  json.Array("FireRange", g.FireRange);
  json.Array("ShipSpeed", g.ShipSpeed);
  json.Array("ShipRising", g.ShipRising);
  json.Array("ShotX", g.ShotX);
  json.Array("ShotY", g.ShotY);
  json.Array("ShotOn", g.ShotOn);
  json.Number("Level", g.Level);
  json.Number("LevelKills", g.LevelKills);
  json.Number("Points", g.Points);
  json.Number("Fuel", g.Fuel);
  json.Number("GameOver", g.GameOver);
  json.Number("Shield", g.Shield);
  json.Number("ShieldLife", g.ShieldLife);
  json.Number("ShieldOn", g.ShieldOn);
  json.Number("SoundOff", g.SoundOff);
  json.String("PressedKey", g.PressedKey);
  json.Number("Drift", g.Drift);
  json.Number("CombatPasses", g.CombatPasses);
  json.Number("StarPasses", g.StarPasses);
  json.Number("LevelPasses", g.LevelPasses);
  json.Number("BonusPasses", g.BonusPasses);
  json.Number("DriftPasses", g.DriftPasses);
  json.Number("FuelPasses", g.FuelPasses);
  json.Number("BlinkPolls", g.BlinkPolls);
  json.String("PauseKey", g.PauseKey);
  json.Array("StarOn", g.StarOn);
  json.Array("StarX", g.StarX);
  json.Array("StarY", g.StarY);
  json.Array("StarSpeed", g.StarSpeed);
  json.Array("StarColour", g.StarColour);
  json.Number("BonusKind", g.BonusKind);
  json.Number("BonusX", g.BonusX);
  json.Number("BonusY", g.BonusY);
  json.Integer("RandomState", g.platform.randomState);
  return json.Finish();
}

}  // namespace vordix
