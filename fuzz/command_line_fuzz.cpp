// Command lines from arbitrary bytes, split into arguments at each zero
// byte: every one is read or refused with a one-line message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/parse_options.h"
#include "platform/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  std::string error;
  const std::optional<vordix::Options> options = vordix::ParseOptions(arguments, error);
  if (!options) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  // Values given are in range; values not given are empty.
  if (options->volume && (*options->volume < 0 || *options->volume > 100)) std::abort();
  if (options->scale && (*options->scale < 1 || *options->scale > 16)) std::abort();
  if (options->passesPerSecond && !(*options->passesPerSecond >= vordix::kSlowestPassesPerSecond &&
                                    *options->passesPerSecond <= vordix::kFastestPassesPerSecond))
    std::abort();
  if (options->stepNanoseconds &&
      !(*options->stepNanoseconds > 0 && *options->stepNanoseconds <= vordix::kLongestStepNanoseconds))
    std::abort();
  if (options->seed && !(*options->seed == *options->seed)) std::abort();
  return 0;
}
