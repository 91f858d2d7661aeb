// An indexed-colour PNG, its pixels compressed with zlib (a play screen is
// about a kilobyte). A build without zlib (the WebAssembly one) writes them
// in stored deflate blocks: larger, and read by any viewer all the same.
#include "platform/png_writer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#if VORDIX_HAVE_ZLIB
#include <zlib.h>
#endif

#include "platform/file_save.h"
#include "platform/palette_levels.h"

namespace vordix {
namespace {

// Table-driven CRC-32, one byte per step. The table is built on the first call. Because the value
// is inverted on entry and again on return, passing an earlier result as `crc` carries on the same
// checksum over more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Reducing both sums at every byte keeps them below 65521, so neither overflows and each fits its
// 16-bit half of the result. A single byte 1 gives a = 2 and b = 2, so 0x00020002; no data gives
// 1.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Most significant byte first, the order both PNG fields and the zlib checksum use: 320 goes out
// as 00 00 01 40.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The zlib stream of the rows.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
#if VORDIX_HAVE_ZLIB
  // `size` goes in as the room available, the worst case for this input, and comes back as the
  // length used, hence the resize below.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  // When compression fails, control falls through to the stored blocks, so the caller gets a
  // complete stream either way.
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) == Z_OK) {
    packed.resize(size);
    return packed;
  }
#endif
  // The two header bytes read as one number must divide by 31: 0x7801 is 30721, or 31 x 991.
  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  // Needs at least one byte of input, since the final block is marked inside the loop; sides
  // clamped to 1 or more give at least two.
  for (std::size_t at = 0; at < raw.size();) {
    // A stored block's length field has 16 bits. A 320x200 picture is 200 x 321 = 64200 bytes and
    // fits in one block; larger ones are split.
    const std::size_t size = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + size == raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<std::uint8_t>(size & 0xFF));
    zlib.push_back(static_cast<std::uint8_t>(size >> 8));
    // The length is repeated with its bits inverted: 64200 (0xFAC8) is written C8 FA, then 37 05.
    zlib.push_back(static_cast<std::uint8_t>(~size & 0xFF));
    zlib.push_back(static_cast<std::uint8_t>((~size >> 8) & 0xFF));
    zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + size));
    at += size;
  }
  // The checksum covers the uncompressed rows, not the blocks around them.
  Put32(zlib, Adler32(raw));
  return zlib;
}

// The length counts the body alone, while the CRC covers type and body, so `start` is taken after
// the length is written.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool WriteScreenPng(const std::string& path, const std::array<std::uint8_t, 64000>& screen,
                    const std::array<std::uint8_t, 768>& palette, std::string& error) {
  return WriteScaledScreenPng(path, screen, palette, 320, 200, error);
}

bool WriteScaledScreenPng(const std::string& path, const std::array<std::uint8_t, 64000>& screen,
                          const std::array<std::uint8_t, 768>& palette, int width, int height, std::string& error) {
  constexpr int kWidth = 320, kHeight = 200;
  // A side of at least 1 also keeps the divisions by width and height below valid.
  width = std::clamp(width, 1, kLargestScaledSide);
  height = std::clamp(height, 1, kLargestScaledSide);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
  PutChunk(png, "IHDR", header);

  std::vector<std::uint8_t> colours(768);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = EightBitLevel(palette[i]);
  PutChunk(png, "PLTE", colours);

  // Each row: filter type 0, then its indices, every pixel taken from the
  // screen pixel it covers (nearest, so the pixels stay sharp).
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) + 1));
  // The source column of each x is the same in every row, so it is worked out once. At width 640,
  // x = 639 gives 639 * 320 / 640 = 319, the last column.
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * kWidth / width);
  for (int y = 0; y < height; ++y) {
    const int row = static_cast<int>(static_cast<long long>(y) * kHeight / height);
    raw.push_back(0);
    for (const int column : columns) raw.push_back(screen[static_cast<std::size_t>(row * kWidth + column)]);
  }
  PutChunk(png, "IDAT", Deflate(raw));
  PutChunk(png, "IEND", {});

  return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace vordix
