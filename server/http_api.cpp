/*
 * Puts the routes of a small JSON service on an HTTP server. A client first posts for a token,
 * which carries its own claims and is not stored, then posts a recording with that token. The run
 * is stored, `queued` is called, and the client gets 202 at once; it learns the outcome by asking
 * for the run later. Route bodies run inside Answer, so a handler refuses a request by throwing
 * ApiError, and RunJson turns a stored run into its public form.
 */
#include "http_api.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "api_error.h"
#include "clock_text.h"
#include "tokens.h"
#include "verifier.h"

namespace vordix::world {
namespace {

using nlohmann::json;

// The longest board page, and also the last rank RunJson gives as a number.
constexpr int kMostEntries = 100;

// dump() throws on a string that is not UTF-8; thrown from a handler, that ends in Answer's 500,
// which replaces the status set here.
void SendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  SendJson(res, status, json{{"error", {{"code", code}, {"message", message}}}});
  if (status == 503) res.set_header("Retry-After", "2");
}

// Runs a handler; every failure becomes its JSON error.
template <typename Handler>
void Answer(httplib::Response& res, Handler&& handler) {
  try {
    handler();
  } catch (const ApiError& error) {
    SendError(res, error.status, error.code, error.what());
  } catch (const DatabaseDown& down) {
    std::fprintf(stderr, "vordix-server: %s\n", down.what());
    // The exception's own text reaches the client here, unlike the general case below, where it
    // stays on stderr.
    SendError(res, 503, "unavailable", std::string(down.what()) + "; try again shortly");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vordix-server: %s\n", failure.what());
    SendError(res, 500, "internal", "the service failed to answer this request");
  }
}

// How many POSTs each client address may make in a minute.
class RateLimit {
 public:
  explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
  // Counts by clock minute, not from a client's first request. With perMinute_ at 120, the 120th
  // call in a minute passes and the 121st fails; refused calls are counted too.
  bool Allow(const std::string& address) {
    if (perMinute_ <= 0) return true;
    const std::int64_t minute = NowMicroseconds() / 60000000;
    const std::lock_guard<std::mutex> lock(mutex_);
    // Dropping all counts when the minute changes also keeps the map to the addresses seen within
    // one minute.
    if (minute != minute_) {
      counts_.clear();
      minute_ = minute;
    }
    return ++counts_[address] <= perMinute_;
  }

 private:
  int perMinute_;
  // Guards minute_ and counts_, since the server runs handlers on several threads; perMinute_ does
  // not change after construction and is read without it.
  std::mutex mutex_;
  std::int64_t minute_ = 0;
  std::map<std::string, int> counts_;
};

// The client's address: the peer, or behind a proxy on this machine, the
// address the proxy says it had.
std::string ClientAddress(const httplib::Request& req) {
  // From a peer that is not loopback the header is ignored, because a client can write whatever it
  // likes there and would pick its own counter.
  const bool local = req.remote_addr == "127.0.0.1" || req.remote_addr == "::1";
  if (local && req.has_header("X-Real-IP")) return req.get_header_value("X-Real-IP");
  return req.remote_addr;
}

// Accepts 1 to 64 lowercase hex digits. Callers skip the store for other text and give the same
// 404 as for an unknown id.
bool IsRunId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A missing parameter gives the fallback unchecked; a present one must be a number in full and in
// range, and is never clamped. With limits 1 to 100, "10x" stops at the x, "101" is too high, and
// both get 400.
int WholeParameter(const httplib::Request& req, const char* name, int fallback, int lowest, int highest) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  int value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || problem != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    throw ApiError(400, "bad_request",
                   std::string("\"") + name + "\" must be a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
  return value;
}

json RunJson(RunStore& store, const StoredRun& run) {
  // A run a verifier holds is shown as "pending", so clients see a single waiting state.
  json body{{"run", run.id},
            {"state", run.state == "working" ? "pending" : run.state},
            {"board", run.board},
            {"season", run.season}};
  if (!run.day.empty()) body["day"] = run.day;
  // Only an accepted run shows the stored result; until then, and after a rejection, name and
  // points are merely what the client claimed.
  if (run.state == "accepted") {
    body["name"] = run.name;
    body["points"] = run.points;
    body["level"] = run.level;
    const std::int64_t rank = store.Rank(run);
    // Rank 100 is given as 100, rank 101 as null.
    body["rank"] = rank <= kMostEntries ? json(rank) : json(nullptr);
    body["version"] = run.version;
    body["date"] = IsoTime(run.accepted);
  } else {
    body["name"] = run.claimedName;
    body["points"] = run.claimedPoints;
    if (run.state == "rejected") {
      body["reason"] = {{"code", run.reasonCode}, {"message", run.reasonMessage}};
      body["version"] = run.version;
    }
  }
  return body;
}

}  // namespace

// The routes keep references to `store` and `settings` after this returns, so both must outlive
// the server's last request.
void AddRoutes(httplib::Server& server, RunStore& store, const ApiSettings& settings, std::function<void()> queued) {
  // Both POST routes count against this one object. It is shared by pointer because its mutex
  // makes it uncopyable, while handlers must be copyable.
  auto rate = std::make_shared<RateLimit>(settings.postsPerMinute);
  // Held as a double so that fractions survive: 0.5 seconds becomes 500000 microseconds.
  const auto readTime = std::chrono::duration<double>(settings.readSeconds);
  server.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(readTime));
  server.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(readTime));
  server.set_keep_alive_timeout(5);
  server.set_keep_alive_max_count(1000);
  // Headers and body leave at once: no wait for the client to acknowledge.
  server.set_tcp_nodelay(true);
  server.set_payload_max_length(settings.mostCompressed);

  // Errors the library answers itself (no such path, a body too large, a
  // request it cannot read) get the same JSON as every other error.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) -> httplib::Server::HandlerResponse {
        // The library calls this for error statuses set by the handlers as well; a body already
        // there came from SendError and must be kept.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        switch (res.status) {
          case 404: SendError(res, 404, "not_found", "there is nothing here"); break;
          case 413: SendError(res, 413, "too_large", "the body is too large"); break;
          case 415: SendError(res, 415, "bad_encoding", "the body's encoding is not gzip"); break;
          case 405: SendError(res, 405, "bad_method", "this path does not take that method"); break;
          default: SendError(res, res.status, "bad_request", "the request cannot be read"); break;
        }
        return httplib::Server::HandlerResponse::Handled;
      }));
  // With no origin set, neither the CORS headers nor the preflight route exist.
  if (!settings.allowedOrigin.empty()) {
    server.set_default_headers({{"Access-Control-Allow-Origin", settings.allowedOrigin}, {"Vary", "Origin"}});
    server.Options(R"(/api/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Access-Control-Allow-Methods", "GET, POST");
      res.set_header("Access-Control-Allow-Headers", "Content-Type, Content-Encoding");
      res.set_header("Access-Control-Max-Age", "600");
      res.status = 204;
    });
  }

  server.Post("/api/v1/tokens", [&store, &settings, rate](const httplib::Request& req, httplib::Response& res) {
    (void)store;
    Answer(res, [&] {
      // Counted before the body is looked at, so malformed requests use up the allowance too.
      if (!rate->Allow(ClientAddress(req))) throw ApiError(429, "too_many", "too many requests; wait a minute");
      json body;
      try {
        body = json::parse(req.body);
      } catch (const json::exception&) { throw ApiError(400, "bad_json", "the body is not JSON"); }
      // The order matters: body["board"] throws on an array or a number, which would answer 500
      // instead of 400, and on an object it would add a missing key.
      if (!body.is_object() || !body.contains("board") || !body["board"].is_string())
        throw ApiError(400, "bad_json", "the body must be {\"board\": \"daily\" or \"open\"}");
      const std::string board = body["board"];
      if (board != "daily" && board != "open")
        throw ApiError(400, "bad_board", "there are two boards: \"daily\" and \"open\"");
      const std::int64_t now = NowMicroseconds();
      TokenClaims claims;
      claims.board = board;
      claims.season = settings.season;
      // Expiry is in whole seconds while the clock gives microseconds, hence the division here and
      // the multiplications by 1000000 elsewhere.
      claims.expires = now / 1000000 + settings.tokenSeconds;
      // Stored with the run later; it is what marks the token as used.
      claims.nonce = RandomHex(16);
      // The daily seed is asked for by key and UTC day, with no random part; an open token draws
      // its own seed and leaves the day empty.
      if (board == "daily") {
        claims.day = UtcDay(now);
        claims.seed = DailySeed(settings.key, claims.day);
      } else {
        claims.seed = static_cast<int>(std::stoul(RandomHex(2), nullptr, 16));
      }
      json answer{{"token", MakeToken(settings.key, claims)},
                  {"board", board},
                  {"seed", claims.seed},
                  {"season", claims.season},
                  {"expires", IsoTime(claims.expires * 1000000)}};
      if (!claims.day.empty()) answer["day"] = claims.day;
      SendJson(res, 201, answer);
    });
  });

  // Taking a ContentReader leaves the body unread until the handler asks, so the checks on rate,
  // encoding and length come first.
  server.Post("/api/v1/runs", [&store, &settings, rate, queued](const httplib::Request& req, httplib::Response& res,
                                                                const httplib::ContentReader& reader) {
    Answer(res, [&] {
      if (!rate->Allow(ClientAddress(req))) throw ApiError(429, "too_many", "too many requests; wait a minute");
      const std::string encoding = req.get_header_value("Content-Encoding");
      if (!encoding.empty() && encoding != "gzip" && encoding != "identity")
        throw ApiError(415, "bad_encoding", "the body may only be sent plain or with Content-Encoding: gzip");
      // A chunked body announces no size, so the limit on bytes as sent could not be checked
      // before reading.
      if (!req.has_header("Content-Length"))
        throw ApiError(411, "length_required", "the body must be sent with a Content-Length");
      const std::string length = req.get_header_value("Content-Length");
      std::size_t sent = 0;
      const auto [end, problem] = std::from_chars(length.data(), length.data() + length.size(), sent);
      if (problem != std::errc() || end != length.data() + length.size() || sent > settings.mostCompressed)
        throw ApiError(413, "too_large",
                       "the body is larger than " + std::to_string(settings.mostCompressed) + " bytes as sent");
      // The library undoes gzip as the body comes; reading stops as soon as
      // what it gives passes the limit, so a small body that unpacks to
      // gigabytes costs no more than the limit.
      std::string body;
      // Stopping the reader makes it return false, just as a broken body does; this flag tells the
      // two apart and so is tested first.
      bool tooLarge = false;
      const bool read = reader([&](const char* data, std::size_t size) {
        // Written as a subtraction so that it cannot overflow: body never exceeds mostBody. With
        // 4194304 allowed and 4194000 held, a piece of 304 bytes fits and one of 305 stops the
        // reading.
        if (size > settings.mostBody - body.size()) {
          tooLarge = true;
          return false;
        }
        body.append(data, size);
        return true;
      });
      if (tooLarge)
        throw ApiError(413, "too_large",
                       "the body is larger than " + std::to_string(settings.mostBody) + " bytes unpacked");
      if (!read) throw ApiError(400, "bad_body", "the body was cut short or is not well-formed gzip");

      const RunRequest request = ParseRunRequest(body, settings.limits);
      const std::optional<TokenClaims> claims = ReadToken(settings.key, request.token);
      if (!claims) throw ApiError(401, "bad_token", "the token is not one this service made");
      const std::int64_t now = NowMicroseconds();
      if (claims->expires * 1000000 < now) throw ApiError(410, "token_expired", "the token has expired");
      // A token can still be unexpired when a build with a higher season takes over.
      if (claims->season != settings.season)
        throw ApiError(410, "token_expired", "the token is for a season that has ended");
      // The seed is fixed by the token, so a recording of a game started from another seed is
      // refused before it costs a replay.
      if (claims->seed != request.seed)
        throw ApiError(400, "bad_recording", "the recording's seed is not the token's seed");
      // Board, day, season, seed and nonce come from the token, not the request; name and points
      // stay claims until the replay.
      NewRun run;
      run.id = RandomHex(12);
      run.nonce = claims->nonce;
      run.board = claims->board;
      run.day = claims->day;
      run.season = claims->season;
      run.seed = claims->seed;
      run.claimedName = request.name;
      run.claimedPoints = request.points;
      run.recording = request.recording;
      run.submitted = now;
      try {
        // Letting the insert itself find the duplicate leaves no gap between check and store in
        // which two posts of one token could both pass.
        store.Add(run);
      } catch (const DuplicateKey&) { throw ApiError(409, "token_used", "the token has been used already"); }
      // Called only after the run is stored, so that a woken verifier can find it.
      queued();
      SendJson(res, 202, json{{"run", run.id}, {"state", "pending"}});
    });
  });

  server.Get(R"(/api/v1/runs/([^/]+))", [&store](const httplib::Request& req, httplib::Response& res) {
    Answer(res, [&] {
      const std::string id = req.matches[1];
      std::optional<StoredRun> run;
      if (IsRunId(id)) run = store.Find(id);
      // A hidden run gets the same answer as one that does not exist.
      if (!run || run->hidden) throw ApiError(404, "not_found", "there is no such run");
      SendJson(res, 200, RunJson(store, *run));
    });
  });

  server.Get(R"(/api/v1/runs/([^/]+)/recording)", [&store](const httplib::Request& req, httplib::Response& res) {
    Answer(res, [&] {
      const std::string id = req.matches[1];
      std::optional<std::string> recording;
      if (IsRunId(id)) recording = store.Recording(id);
      if (!recording) throw ApiError(404, "not_found", "there is no accepted run with that id");
      res.status = 200;
      res.set_content(*recording, "text/plain; charset=utf-8");
    });
  });

  server.Get(R"(/api/v1/boards/([^/]+))", [&store, &settings](const httplib::Request& req, httplib::Response& res) {
    Answer(res, [&] {
      const std::string board = req.matches[1];
      if (board != "daily" && board != "open") throw ApiError(404, "not_found", "there is no such board");
      std::string day;
      if (board == "daily") {
        // A "day" sent for the open board is ignored; the day then stays empty.
        day = req.has_param("day") ? req.get_param_value("day") : UtcDay(NowMicroseconds());
        if (!IsDay(day)) throw ApiError(400, "bad_request", "\"day\" must be a date written YYYY-MM-DD");
      }
      // Past seasons can be read, later ones than the current are refused.
      const int season = WholeParameter(req, "season", settings.season, 1, settings.season);
      const int limit = WholeParameter(req, "limit", 10, 1, kMostEntries);
      json entries = json::array();
      // Ranks are numbered in the order the store returns entries, so it must give the best first.
      int rank = 0;
      for (const BoardEntry& entry : store.Board(board, day, season, limit)) {
        entries.push_back({{"rank", ++rank},
                           {"run", entry.id},
                           {"name", entry.name},
                           {"points", entry.points},
                           {"level", entry.level},
                           {"date", IsoTime(entry.accepted)},
                           {"version", entry.version}});
      }
      json answer{{"board", board}, {"season", season}, {"entries", entries}};
      if (!day.empty()) answer["day"] = day;
      SendJson(res, 200, answer);
    });
  });

  server.Get("/api/v1/health", [&store, &settings](const httplib::Request&, httplib::Response& res) {
    Answer(res, [&] {
      // The count is not used; the query is made so that a database that is down turns this answer
      // into a 503.
      store.CountByState("pending");
      SendJson(res, 200, json{{"ok", true}, {"version", settings.version}});
    });
  });
}

}  // namespace vordix::world
