// Screenshots: a PNG any viewer reads, holding exactly the screen's colours.
#include <gtest/gtest.h>

#include "platform/png_writer.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::Bytes;

std::uint32_t Big32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Bit by bit, as the PNG book defines it.
std::uint32_t SlowCrc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
  }
  return ~crc;
}

struct Chunk {
  std::string type;
  Bytes body;
};

std::vector<Chunk> Chunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t size = Big32(png, at);
    EXPECT_LE(at + 12 + size, png.size());
    Chunk c{std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
            Bytes(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + size))};
    EXPECT_EQ(Big32(png, at + 8 + size), SlowCrc(&png[at + 4], size + 4)) << c.type;
    chunks.push_back(std::move(c));
    at += 12 + size;
  }
  return chunks;
}

// The zlib stream of stored blocks back to its bytes, Adler-32 checked.
Bytes Inflate(const Bytes& z) {
  EXPECT_EQ((z[0] << 8 | z[1]) % 31, 0) << "zlib header check";
  Bytes out;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    last = (z.at(at) & 1) != 0;
    EXPECT_EQ(z[at] & 6, 0) << "stored block";
    const int size = z[at + 1] | z[at + 2] << 8;
    EXPECT_EQ(size ^ 0xFFFF, z[at + 3] | z[at + 4] << 8);
    out.insert(out.end(), z.begin() + static_cast<long>(at) + 5, z.begin() + static_cast<long>(at) + 5 + size);
    at += 5 + static_cast<std::size_t>(size);
  }
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : out) a = (a + v) % 65521, b = (b + a) % 65521;
  EXPECT_EQ(Big32(z, at), b << 16 | a);
  return out;
}

TEST(PngWriter, HoldsTheScreenAndItsColours) {
  testing::TempDir dir;
  std::array<std::uint8_t, 64000> screen{};
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 7 % 251);
  std::array<std::uint8_t, 768> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
  std::string error;
  const auto path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(WriteScreenPng(path, screen, palette, error)) << error;

  const Bytes png = testing::ReadBytesOf(path);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  const auto chunks = Chunks(png);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[0].body, (Bytes{0, 0, 1, 64, 0, 0, 0, 200, 8, 3, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "PLTE");
  ASSERT_EQ(chunks[1].body.size(), 768u);
  // 6-bit values spread over 0..255: 0 -> 0, 1 -> 4, 32 -> 130, 63 -> 255.
  for (int v : {0, 1, 32, 63}) EXPECT_EQ(chunks[1].body[static_cast<std::size_t>(v)], (v << 2) | (v >> 4));
  EXPECT_EQ(chunks[1].body[63], 255);
  EXPECT_EQ(chunks[2].type, "IDAT");
  const Bytes raw = Inflate(chunks[2].body);
  ASSERT_EQ(raw.size(), 200u * 321u);
  for (int y = 0; y < 200; ++y) {
    ASSERT_EQ(raw[y * 321u], 0) << "filter of row " << y;
    ASSERT_TRUE(std::equal(screen.begin() + y * 320, screen.begin() + (y + 1) * 320, raw.begin() + y * 321 + 1)) << y;
  }
  EXPECT_EQ(chunks[3].type, "IEND");
}

TEST(PngWriter, ReportsAFileItCannotWrite) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteScreenPng((dir.path() / "no" / "such" / "x.png").string(), {}, {}, error));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace vordix
