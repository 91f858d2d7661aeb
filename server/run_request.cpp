/*
 * Turns the body of a submitted run into a RunRequest, or throws an ApiError with status 400 at
 * the first check that fails. ParseRunRequest takes the token, the name, the points and the
 * recording in that order, so a body with several faults is refused for the earliest. It hands the
 * recording to CheckRecording, which returns the seed and adds up the polls.
 */
#include "run_request.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "api_error.h"
#include "app/key_script.h"
#include "names.h"

namespace vordix::world {
namespace {

// Never returns, so callers use the value they have just tested without an else.
[[noreturn]] void Refuse(const std::string& code, const std::string& message) { throw ApiError(400, code, message); }

}  // namespace

int CheckRecording(std::string_view recording, const RunLimits& limits, std::int64_t& polls) {
  // The lines are counted before the script is read, so that a body of a
  // million one-letter lines is turned away at the cost of one pass over it.
  const auto lines = static_cast<std::size_t>(std::count(recording.begin(), recording.end(), '\n'));
  // A last newline counts as the start of one more line: under a limit of 100000, a recording with
  // 99999 newlines passes and one with 100000 does not.
  if (lines + 1 > limits.mostLines)
    Refuse("bad_recording", "the recording has more than " + std::to_string(limits.mostLines) + " lines");
  std::string error;
  const std::optional<KeyScript> script = ParseKeyScript(recording, "recording", error);
  if (!script) Refuse("bad_recording", "the recording does not read as a key script: " + error);
  if (!script->seed) Refuse("bad_recording", "the recording has no seed line");
  const float seed = *script->seed;
  // Negated as a whole so that a NaN, for which each comparison is false, is refused too. What
  // passes converts to int without loss.
  if (!(seed >= 0 && seed <= 65535 && std::floor(seed) == seed))
    Refuse("bad_recording", "the recording's seed is not a whole number from 0 to 65535");
  polls = 0;
  // With 5400000 allowed and 5000000 counted so far, an entry of 400000 still fits and one of
  // 400001 is refused.
  for (const ScriptEntry& entry : script->entries) {
    // Counts go up to 2^63 - 1: checked against what is left before adding.
    if (entry.count > limits.mostPolls - polls)
      Refuse("bad_recording", "the recording asks for more than " + std::to_string(limits.mostPolls) + " polls");
    polls += entry.count;
  }
  return static_cast<int>(seed);
}

RunRequest ParseRunRequest(std::string_view body, const RunLimits& limits) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(body.begin(), body.end());
  } catch (const nlohmann::json::exception&) { Refuse("bad_json", "the body is not JSON"); }
  if (!json.is_object()) Refuse("bad_json", "the body is not a JSON object");
  auto text = [&](const char* key, const std::string& code) -> std::string {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
      Refuse(code, std::string("\"") + key + "\" is missing or not a string");
    return found->get<std::string>();
  };
  RunRequest request;
  request.token = text("token", "bad_json");
  if (request.token.empty() || request.token.size() > limits.longestToken)
    Refuse("bad_json", "\"token\" is empty or too long");
  request.name = text("name", "bad_name");
  std::string why;
  const std::optional<std::string> codes = NameCodes(request.name, why);
  if (!codes) Refuse("bad_name", why);
  request.nameCodes = *codes;

  const auto points = json.find("points");
  if (points == json.end() || !points->is_number_integer())
    Refuse("bad_points", "\"points\" is missing or not a whole number");
  // The parser keeps a whole number without a minus sign as unsigned. One above 2^63 - 1 must be
  // compared that way, since read as signed it would turn negative.
  if (points->is_number_unsigned()
          ? points->get<std::uint64_t>() > static_cast<std::uint64_t>(limits.mostPoints)
          : (points->get<std::int64_t>() < 0 || points->get<std::int64_t>() > limits.mostPoints))
    Refuse("bad_points", "\"points\" is out of range (0 to " + std::to_string(limits.mostPoints) + ")");
  request.points = points->get<std::int64_t>();

  request.recording = text("recording", "bad_recording");
  request.seed = CheckRecording(request.recording, limits, request.polls);
  return request;
}

}  // namespace vordix::world
