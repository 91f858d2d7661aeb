// An answer of the service that is not a success: the HTTP status, a
// snake_case code for programs and one sentence for a person.
#pragma once

#include <stdexcept>
#include <string>

namespace vordix::world {

struct ApiError : std::runtime_error {
  ApiError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status(status), code(std::move(code)) {}
  int status;
  std::string code;
};

// The database cannot be reached (or gave up in the middle): the client may
// try again (503 "unavailable").
struct DatabaseDown : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vordix::world
