// The HTTP API under /api/v1/ (docs/world.md): tokens, runs, boards, the
// recordings, health.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "run_request.h"
#include "run_store.h"

namespace httplib {
class Server;
}

namespace vordix::world {

struct ApiSettings {
  std::string key;  // the secret key
  int season = 1;   // the season new tokens are for
  std::int64_t tokenSeconds = 4 * 3600;
  std::size_t mostCompressed = 1 << 20;  // the body as sent
  std::size_t mostBody = 4 << 20;        // the body once gzip is undone
  RunLimits limits;
  int postsPerMinute = 120;  // for each client address; 0: no limit
  std::string allowedOrigin;
  std::string version;
  double readSeconds = 5;  // a client slower than this between two reads is dropped
};

// Puts the routes on `server`. `queued` is called after a run is stored.
void AddRoutes(httplib::Server& server, RunStore& store, const ApiSettings& settings, std::function<void()> queued);

}  // namespace vordix::world
