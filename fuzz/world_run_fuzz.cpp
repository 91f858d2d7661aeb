// The body of a run sent to the world service, from arbitrary bytes: every
// input is taken or refused with a 400 and one of the request's error codes,
// never more; what is taken holds a name the game can type, which reads back
// as the same UTF-8, a seed of 0..65535 and polls within the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "api_error.h"
#include "names.h"
#include "run_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vordix::world;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  RunLimits limits;
  limits.mostPolls = 100000;  // small, so that the fuzzer finds the edge
  limits.mostLines = 200;
  try {
    const RunRequest request = ParseRunRequest(body, limits);
    if (request.seed < 0 || request.seed > 65535 || request.polls < 0 || request.polls > limits.mostPolls) std::abort();
    if (request.points < 0 || request.points > limits.mostPoints) std::abort();
    if (NameText(request.nameCodes) != request.name || request.nameCodes.size() > kLongestName) std::abort();
    for (char c : request.nameCodes) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 32 || code == 127 || c == '<' || c == '>' || c == '&') std::abort();
    }
  } catch (const ApiError& error) {
    static const std::set<std::string> kCodes = {"bad_json", "bad_name", "bad_points", "bad_recording"};
    if (error.status != 400 || kCodes.count(error.code) == 0 || std::string_view(error.what()).empty()) std::abort();
  }
  // A name alone: refused with a reason, or codes that read back the same.
  std::string why;
  if (const auto codes = NameCodes(body, why)) {
    if (NameText(*codes) != body) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
