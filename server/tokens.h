// Run tokens: the seed the service chose for one game, signed with the
// service's secret key so that no one else can make one. A token is
//   base64url(payload) "." base64url(HMAC-SHA256(key, payload))
// and its payload is "v1|board|seed|day|season|expires|nonce".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vordix::world {

// The secret key (32 random bytes), kept in `file` with mode 0600. Made on
// the first start; a second process starting at the same time reads the one
// the first made. Throws std::runtime_error when it cannot be read or made,
// or when others may read it.
std::string LoadOrMakeSecretKey(const std::filesystem::path& file);

struct TokenClaims {
  std::string board;  // "daily" or "open"
  int seed = 0;
  std::string day;  // "YYYY-MM-DD" for daily, "" for open
  int season = 1;
  std::int64_t expires = 0;  // seconds since 1970
  std::string nonce;         // 32 hex digits, what makes a token single-use
};

std::string MakeToken(std::string_view key, const TokenClaims& claims);

// The claims of a token signed with `key`, or nothing when it is not one
// (forged, changed, cut, another key). Expiry is the caller's to check.
std::optional<TokenClaims> ReadToken(std::string_view key, std::string_view token);

// The daily board's seed: the same for everyone all day, unknown before the
// day to anyone without the key.
int DailySeed(std::string_view key, std::string_view day);

// `bytes` random bytes as hex digits (OpenSSL's generator).
std::string RandomHex(std::size_t bytes);

}  // namespace vordix::world
