/*
 * Makes and checks signed run tokens, and keeps the secret key they depend on. The key is read
 * from its file, or made there once, and callers pass it to the functions that sign, check and
 * derive the daily seed. MakeToken joins the claims with '|', signs that text and encodes text and
 * signature apart; ReadToken goes the other way and looks at the fields only after the signature
 * matches. The order of the fields must stay the same in both.
 */
#include "tokens.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vordix::world {
namespace {

constexpr std::size_t kKeyBytes = 32;

// Gives the 32 raw bytes of the SHA-256 HMAC, not text; they may hold zero bytes, so the length is
// passed on.
std::string Hmac(std::string_view key, std::string_view message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), out, &length);
  return std::string(reinterpret_cast<char*>(out), length);
}

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Writes no '=' padding. The buffer is never cleared: old bits shift out at the top and the mask
// picks the six wanted. For "M" (77), 77 >> 2 is 19, 'T'; the two bits left are moved up by four,
// giving 16, 'Q', so the result is "TQ".
std::string Base64Url(std::string_view bytes) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kBase64Url[(buffer >> bits) & 63];
    }
  }
  if (bits > 0) out += kBase64Url[(buffer << (6 - bits)) & 63];
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    // The length 64 keeps the array's closing zero out of the search, so a zero byte in the text
    // is no digit. '=' and '.' are refused as well.
    const char* at = std::char_traits<char>::find(kBase64Url, 64, c);
    if (at == nullptr) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kBase64Url);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // from_chars stops at the first character that is no digit: "4g" gives 4 without an error, and
    // only the test of `end` refuses it.
    if (problem != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    out += static_cast<char>(value);
  }
  return out;
}

// True only when the whole text is one number that fits `value`; "12x" and "" are refused. 19
// digits is the length of the largest 64-bit integer.
template <typename Number>
bool ReadWhole(std::string_view text, Number& value) {
  if (text.empty() || text.size() > 19) return false;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc() && end == text.data() + text.size();
}

// Empty parts are kept, so "a||b" gives three. An open token, whose day is empty, needs this to
// have its seven parts. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Nothing when the file cannot be opened, for whatever reason; throws when it opens but is unfit.
// O_NOFOLLOW refuses a symbolic link as the file itself.
std::optional<std::string> ReadKeyFile(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  // Asked of the open descriptor, so the mode belongs to the very file that is read. Mode 0640
  // fails: 0640 & 077 is 040.
  if (fstat(fd, &status) != 0 || (status.st_mode & 077) != 0) {
    close(fd);
    throw std::runtime_error("the secret key " + file.string() + " may be read by others (it must be mode 0600)");
  }
  // 64 digits and a newline make 65 bytes; the one byte more lets a file that is too long show
  // itself and fail the size test.
  char text[2 * kKeyBytes + 2] = {};
  const ssize_t got = read(fd, text, sizeof text);
  close(fd);
  std::string_view hex(text, got > 0 ? static_cast<std::size_t>(got) : 0);
  if (!hex.empty() && hex.back() == '\n') hex.remove_suffix(1);
  const std::optional<std::string> key = FromHex(hex);
  if (!key || key->size() != kKeyBytes) throw std::runtime_error("the secret key " + file.string() + " is damaged");
  return key;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
  std::string random(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random numbers from OpenSSL");
  return ToHex(random);
}

std::string LoadOrMakeSecretKey(const std::filesystem::path& file) {
  if (std::optional<std::string> key = ReadKeyFile(file)) return *key;
  // Written whole under another name, then linked in place: a process that
  // starts at the same time finds either no key or the whole key.
  const std::filesystem::path part = file.string() + "." + RandomHex(8) + ".new";
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot make the secret key in " + file.parent_path().string());
  const std::string text = RandomHex(kKeyBytes) + "\n";
  // Flushed before the link, so that the real name is not given to a key still on its way to the
  // disk.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  close(fd);
  // link fails when the name exists, where rename would replace a key already in use.
  const bool linked = written && link(part.c_str(), file.c_str()) == 0;
  unlink(part.c_str());
  if (!written) throw std::runtime_error("cannot write the secret key in " + file.parent_path().string());
  (void)linked;  // when another process linked its key first, that one is read
  // Read back rather than returned from memory, so processes that raced all use the key that was
  // linked.
  if (std::optional<std::string> key = ReadKeyFile(file)) return *key;
  throw std::runtime_error("cannot read the secret key " + file.string());
}

std::string MakeToken(std::string_view key, const TokenClaims& claims) {
  // The board, day and nonce must not hold a '|': ReadToken would count more than seven parts and
  // refuse the token.
  const std::string payload = "v1|" + claims.board + "|" + std::to_string(claims.seed) + "|" + claims.day + "|" +
                              std::to_string(claims.season) + "|" + std::to_string(claims.expires) + "|" + claims.nonce;
  return Base64Url(payload) + "." + Base64Url(Hmac(key, payload));
}

std::optional<TokenClaims> ReadToken(std::string_view key, std::string_view token) {
  const std::size_t dot = token.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::optional<std::string> payload = FromBase64Url(token.substr(0, dot));
  const std::optional<std::string> mac = FromBase64Url(token.substr(dot + 1));
  if (!payload || !mac) return std::nullopt;
  const std::string expected = Hmac(key, *payload);
  // The sizes are compared first because CRYPTO_memcmp reads the same length from both. Its time
  // does not tell how many leading bytes were right.
  if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
    return std::nullopt;
  // Signed by this service, so well formed; read with care all the same.
  const std::vector<std::string_view> parts = Split(*payload, '|');
  if (parts.size() != 7 || parts[0] != "v1") return std::nullopt;
  TokenClaims claims;
  claims.board = std::string(parts[1]);
  claims.day = std::string(parts[3]);
  claims.nonce = std::string(parts[6]);
  if (!ReadWhole(parts[2], claims.seed) || !ReadWhole(parts[4], claims.season) || !ReadWhole(parts[5], claims.expires))
    return std::nullopt;
  return claims;
}

int DailySeed(std::string_view key, std::string_view day) {
  // The prefix keeps this apart from token signatures, whose text begins with "v1|". The first two
  // bytes make a seed from 0 to 65535: 0x12 and 0x34 give 0x1234, 4660. Without the unsigned casts
  // a byte above 127 would turn negative.
  const std::string mac = Hmac(key, "daily seed|" + std::string(day));
  return (static_cast<unsigned char>(mac[0]) << 8) | static_cast<unsigned char>(mac[1]);
}

}  // namespace vordix::world
