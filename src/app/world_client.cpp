/*
 * Talks to the world table over HTTP. Token obtains a token and seed, Send posts the finished run
 * with that token, and Wait polls the run id that Send returned until there is a verdict or the
 * time is up. Each step makes its calls through Request, which blocks for one transfer and hands
 * back a Reply, and FailureOf turns an unwelcome reply into words and a retry flag. Without
 * VORDIX_HAVE_WORLD the same methods exist but answer with one fixed failure, so callers need no
 * conditional code.
 */
#include "app/world_client.h"

#include <chrono>
#include <thread>

#include "app/version.h"

#if VORDIX_HAVE_WORLD
#include <curl/curl.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#endif

namespace vordix {
namespace {

// Board, day and points keep their defaults here; Send and Wait fill in the board and day from the
// token where they pass a table's failure on.
WorldFailure Failed(WorldAnswer::Kind kind, std::string message, bool retry) {
  WorldFailure failure;
  failure.answer.kind = kind;
  failure.answer.message = std::move(message);
  failure.retry = retry;
  return failure;
}

#if VORDIX_HAVE_WORLD
using Json = nlohmann::json;

constexpr double kPollSeconds = 0.5;

// The largest answer read: a board of 100 entries is far below it.
constexpr std::size_t kLongestAnswer = 1 << 20;

struct Reply {
  long status = 0;  // 0: no answer
  std::string body;
  std::string error;
};

// libcurl calls this for each piece of the body. Returning fewer bytes than were offered makes it
// abort with CURLE_WRITE_ERROR, which Request reports as an answer that is too long.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  auto& body = *static_cast<std::string*>(out);
  if (body.size() + size * count > kLongestAnswer) return 0;
  body.append(data, size * count);
  return size * count;
}

// Compresses in a single deflate call, which works because the buffer is sized from deflateBound
// beforehand. An empty result means failure, and Request then sends the plain text.
std::string Gzip(const std::string& text) {
  z_stream stream{};
  // Window bits of 15 + 16 ask zlib for a gzip header and trailer instead of its own format, to
  // match the Content-Encoding header sent with the body.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return done == Z_STREAM_END ? out : std::string();
}

// One request: GET, or POST of a JSON body (gzipped when that is smaller).
Reply Request(const std::string& url, const std::string* json) {
  // A static local, so the library's global setup runs once, at the first request, and its outcome
  // is remembered for later ones.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  Reply reply;
  CURL* curl = started ? curl_easy_init() : nullptr;
  if (curl == nullptr) {
    reply.error = "the HTTP library cannot start";
    return reply;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  std::string body;
  if (json != nullptr) {
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // Up to 1024 bytes the body goes as it is; a longer one is compressed.
    body = json->size() > 1024 ? Gzip(*json) : std::string();
    if (body.empty()) {
      body = *json;
    } else {
      headers = curl_slist_append(headers, "Content-Encoding: gzip");
    }
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer and does not copy the data, so body must stay alive and unchanged
    // until the transfer is done. The size is given apart because gzip data can contain zero
    // bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  const std::string agent = std::string("vordix/") + VersionText();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  // Other schemes that libcurl knows, such as file, are refused even if the server address names
  // one.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  } else {
    // The status stays 0 on this path, which is how FailureOf recognises that no complete answer
    // arrived.
    reply.error = result == CURLE_WRITE_ERROR ? "its answer is too long" : curl_easy_strerror(result);
  }
  // The header list is still in use during the transfer, so it is freed only afterwards.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

// What a reply that is not a success says, as an answer.
WorldFailure FailureOf(const Reply& reply) {
  using Kind = WorldAnswer::Kind;
  if (reply.status == 0) return Failed(Kind::kUnreachable, reply.error, true);
  // With exceptions switched off, bad JSON gives a discarded value that is no object, so the
  // checks below fall through to the HTTP status text.
  const Json body = Json::parse(reply.body, nullptr, false);
  std::string code, message;
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    const Json& error = body["error"];
    if (error.contains("code") && error["code"].is_string()) code = error["code"].get<std::string>();
    if (error.contains("message") && error["message"].is_string()) message = error["message"].get<std::string>();
  }
  if (message.empty()) message = "HTTP status " + std::to_string(reply.status);
  if (reply.status == 409 && code == "token_used") return Failed(Kind::kAlreadySent, message, false);
  if (reply.status == 503) return Failed(Kind::kUnreachable, message, true);
  // Among the statuses left here only 429, too many requests, is marked for another try.
  return Failed(Kind::kError, message, reply.status == 429);
}

// The contains test must come first: operator[] on a const object requires the key to exist. A
// missing or non-string member reads as "".
std::string Text(const Json& object, const char* name) {
  return object.contains(name) && object[name].is_string() ? object[name].get<std::string>() : std::string();
}

// A run id from the table goes into an address: letters, digits, - and _.
bool PlainId(const std::string& id) {
  // An empty id is what Send passes when the reply had no "run" text, so it is turned down here as
  // well.
  if (id.empty() || id.size() > 100) return false;
  for (char c : id) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

WorldFailure Unreadable() { return Failed(WorldAnswer::Kind::kError, "its answer could not be read", false); }
#endif

}  // namespace

// Trailing slashes go because each path appended later starts with its own.
WorldClient::WorldClient(std::string server) : server_(std::move(server)) {
  while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

#if VORDIX_HAVE_WORLD

bool WorldClientAvailable() { return true; }

std::optional<WorldToken> WorldClient::Token(const std::string& board, WorldFailure& failure) {
  const std::string request = Json{{"board", board}}.dump();
  const Reply reply = Request(server_ + "/api/v1/tokens", &request);
  if (reply.status != 201 && reply.status != 200) {
    failure = FailureOf(reply);
    return std::nullopt;
  }
  const Json body = Json::parse(reply.body, nullptr, false);
  WorldToken token;
  // The seed's type is checked before get is called, which would throw on a value such as a
  // string.
  if (!body.is_object() || !body.contains("seed") || !body["seed"].is_number_integer()) {
    failure = Unreadable();
    return std::nullopt;
  }
  token.token = Text(body, "token");
  token.board = Text(body, "board");
  token.day = Text(body, "day");
  token.seed = body["seed"].get<long long>();
  // The seed must lie in 0 to 65535, a range that the float in Options holds exactly; 65536 or -1
  // makes the whole answer unreadable.
  if (token.token.empty() || token.seed < 0 || token.seed > 65535) {
    failure = Unreadable();
    return std::nullopt;
  }
  // A reply that leaves out the board is taken to mean the one asked for.
  if (token.board.empty()) token.board = board;
  return token;
}

std::optional<std::string> WorldClient::Send(const WorldToken& token, const std::string& name, long long points,
                                             const std::string& recording, WorldFailure& failure) {
  // A name that is not UTF-8 is the table's to refuse, with its own words.
  const std::string request =
      Json{{"token", token.token}, {"name", name}, {"points", points}, {"recording", recording}}.dump(
          -1, ' ', false, Json::error_handler_t::replace);
  const Reply reply = Request(server_ + "/api/v1/runs", &request);
  if (reply.status != 202 && reply.status != 200 && reply.status != 201) {
    failure = FailureOf(reply);
    // What the table refuses before it replays (a seed not the token's, a
    // bad name, a spent token) is a refusal of this run.
    if (failure.answer.kind == WorldAnswer::Kind::kError && reply.status >= 400 && reply.status < 500 &&
        reply.status != 429)
      failure.answer.kind = WorldAnswer::Kind::kRefused;
    // The failure carries the token's board and day, since FailureOf knows only the reply.
    failure.answer.board = token.board;
    failure.answer.day = token.day;
    return std::nullopt;
  }
  const Json body = Json::parse(reply.body, nullptr, false);
  const std::string run = body.is_object() ? Text(body, "run") : std::string();
  // Wait puts this id straight into a URL path, so one with a slash or a question mark is rejected
  // before it can change the address.
  if (!PlainId(run)) {
    failure = Unreadable();
    return std::nullopt;
  }
  return run;
}

WorldAnswer WorldClient::Wait(const WorldToken& token, const std::string& run, long long points, double seconds,
                              const std::function<void(double seconds)>& between) {
  using Kind = WorldAnswer::Kind;
  // The deadline is compared only after a reply, so the state is asked for at least once even with
  // 0 seconds. A slow request can carry the wait past it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  WorldAnswer answer;
  answer.board = token.board;
  answer.day = token.day;
  answer.points = points;
  for (;;) {
    const Reply reply = Request(server_ + "/api/v1/runs/" + run, nullptr);
    if (reply.status != 200) {
      WorldAnswer failed = FailureOf(reply).answer;
      failed.board = token.board;
      failed.day = token.day;
      return failed;
    }
    const Json body = Json::parse(reply.body, nullptr, false);
    const std::string state = body.is_object() ? Text(body, "state") : std::string();
    if (state == "accepted") {
      // The table's own count replaces the points the caller claimed, so the player reads what was
      // verified.
      if (body.contains("points") && body["points"].is_number()) answer.points = body["points"].get<long long>();
      if (!Text(body, "day").empty()) answer.day = Text(body, "day");
      // An accepted run without a whole-number rank counts as below the board.
      if (body.contains("rank") && body["rank"].is_number_integer()) {
        answer.kind = Kind::kOnBoard;
        answer.rank = body["rank"].get<long long>();
      } else {
        answer.kind = Kind::kBelowBoard;
      }
      return answer;
    }
    if (state == "rejected") {
      answer.kind = Kind::kRefused;
      // Without a reason this is a JSON null, which is no object, and the default words below are
      // used.
      const Json reason = body.contains("reason") ? body["reason"] : Json();
      answer.message = reason.is_object() ? Text(reason, "message") : std::string();
      if (answer.message.empty()) answer.message = "no reason was given";
      return answer;
    }
    // This also ends the wait for a body that was not JSON, whose state reads as "".
    if (state != "pending") return Unreadable().answer;
    if (std::chrono::steady_clock::now() >= deadline) {
      answer.kind = Kind::kPending;
      return answer;
    }
    if (between) {
      // The callback has to spend the time itself; one that returns at once would make this loop
      // send requests without pause.
      between(kPollSeconds);
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(kPollSeconds));
    }
  }
}

#else

bool WorldClientAvailable() { return false; }

namespace {
// No retry, because trying again in the same build cannot succeed.
WorldFailure NotBuilt() {
  return Failed(WorldAnswer::Kind::kError, "this build of the game was made without libcurl", false);
}
}  // namespace

std::optional<WorldToken> WorldClient::Token(const std::string&, WorldFailure& failure) {
  failure = NotBuilt();
  return std::nullopt;
}

std::optional<std::string> WorldClient::Send(const WorldToken&, const std::string&, long long, const std::string&,
                                             WorldFailure& failure) {
  failure = NotBuilt();
  return std::nullopt;
}

WorldAnswer WorldClient::Wait(const WorldToken&, const std::string&, long long, double,
                              const std::function<void(double)>&) {
  return NotBuilt().answer;
}

#endif

}  // namespace vordix
