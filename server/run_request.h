// The body of POST /api/v1/runs, read and checked before any work is done
// for it: the JSON, the name, the points claimed and the recording (its size,
// its lines, the polls it asks for, its seed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vordix::world {

struct RunLimits {
  std::size_t longestToken = 1024;
  std::size_t mostLines = 100000;
  // A poll is one pass of the game (500 a second in a window): three hours.
  std::int64_t mostPolls = 5400000;
  std::int64_t mostPoints = 16777216;  // every whole number up to here is exact in the game's numbers
};

struct RunRequest {
  std::string token;
  std::string name;       // UTF-8, as sent
  std::string nameCodes;  // the game's character codes
  std::int64_t points = 0;
  std::string recording;
  int seed = 0;  // the recording's seed line
  std::int64_t polls = 0;
};

// The request, or an ApiError (400 bad_json, bad_name, bad_points,
// bad_recording).
RunRequest ParseRunRequest(std::string_view body, const RunLimits& limits);

// Checks a recording alone: the key script must read, have a seed line with
// a whole number 0..65535, and stay within the limits. Returns its seed;
// sets `polls`. Throws ApiError 400 bad_recording.
int CheckRecording(std::string_view recording, const RunLimits& limits, std::int64_t& polls);

}  // namespace vordix::world
