// The world table's HTTP API as the window uses it (docs/world.md): a token
// for a board, a run sent, the run's answer waited for. Built with libcurl
// when the build has it; without it every call answers that the world table
// is not available in this build.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/world_answer.h"

namespace vordix {

// False in a build without libcurl.
bool WorldClientAvailable();

struct WorldToken {
  std::string token;
  std::string board;
  std::string day;
  long long seed = 0;
};

// What the table answered a request that gave no token or no run: the
// answer to show (an error, unreachable).
struct WorldFailure {
  WorldAnswer answer;
  bool retry = false;  // no answer, or 503: the run may be sent again later
};

class WorldClient {
 public:
  explicit WorldClient(std::string server);

  std::optional<WorldToken> Token(const std::string& board, WorldFailure& failure);
  // Sends the run; the run's id, or nothing with the failure.
  std::optional<std::string> Send(const WorldToken& token, const std::string& name, long long points,
                                  const std::string& recording, WorldFailure& failure);
  // Asks for the run's state every half second until it is checked or
  // `seconds` have passed; `between`, when given, does the waiting between
  // two asks (a window keeps showing itself meanwhile).
  WorldAnswer Wait(const WorldToken& token, const std::string& run, long long points, double seconds,
                   const std::function<void(double seconds)>& between);

 private:
  std::string server_;
};

}  // namespace vordix
