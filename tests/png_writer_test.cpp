// Screenshots: a PNG any viewer reads, holding exactly the screen's colours.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

#include "platform/palette_levels.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::Bytes;

// Reads four bytes, highest first, as PNG stores its numbers. The caller makes sure they exist.
// The first byte is widened before its shift because 0x80 and above, moved up 24 bits, would not
// fit in an int.
std::uint32_t Big32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Bit by bit, as the PNG book defines it.
std::uint32_t SlowCrc(const std::uint8_t* data, std::size_t size) {
  // CRC-32 in its reflected form: the low bit goes first, the register starts as all ones, and the
  // result is inverted at the end.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
  }
  return ~crc;
}

// A chunk without its length and CRC, which are checked while the file is split.
struct Chunk {
  std::string type;
  Bytes body;
};

// Starts after the 8 bytes of the signature. Around its body a chunk has 12 bytes: length, type
// and CRC, four each. With its 13 bytes of body, IHDR takes 25, so the next chunk starts at 8 + 25
// = 33.
std::vector<Chunk> Chunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t size = Big32(png, at);
    EXPECT_LE(at + 12 + size, png.size());
    Chunk c{std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
            Bytes(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + size))};
    // The CRC covers the type and the body but not the length, hence size + 4 bytes from at + 4.
    EXPECT_EQ(Big32(png, at + 8 + size), SlowCrc(&png[at + 4], size + 4)) << c.type;
    chunks.push_back(std::move(c));
    at += 12 + size;
  }
  return chunks;
}

// The zlib stream back to its bytes (zlib checks the Adler-32).
Bytes Inflate(const Bytes& z, std::size_t size) {
  // The first two bytes, read as one number, must be a multiple of 31: 0x789C is 30876 = 31 * 996.
  EXPECT_EQ((z[0] << 8 | z[1]) % 31, 0) << "zlib header check";
  // One byte more than expected, so that a stream one byte too long still unpacks and fails the
  // caller's size check. A longer one does not fit, and uncompress reports an error.
  Bytes out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &length, z.data(), static_cast<uLong>(z.size())), Z_OK);
  out.resize(length);
  return out;
}

TEST(PngWriter, HoldsTheScreenAndItsColours) {
  testing::TempDir dir;
  std::array<std::uint8_t, 64000> screen{};
  // A row is 320 * 7 = 2240 steps on, which is 232 mod 251, so no two of the 200 rows start with
  // the same value and a swapped row would show.
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 7 % 251);
  std::array<std::uint8_t, 768> palette{};
  // The first 64 bytes hold the levels 0 to 63 in order, so the loop over v below can use the
  // level as its index into PLTE.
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
  // Width 1 * 256 + 64 = 320 and height 200, then 8 bits per pixel, colour type 3 (palette), and
  // zeros for compression, filter and interlace.
  EXPECT_EQ(chunks[0].body, (Bytes{0, 0, 1, 64, 0, 0, 0, 200, 8, 3, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "PLTE");
  ASSERT_EQ(chunks[1].body.size(), 768u);
  // 6-bit values spread evenly over 0..255, rounded, as the window shows
  // them: 0 -> 0, 1 -> 4, 32 -> 130, 63 -> 255.
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(chunks[1].body[static_cast<std::size_t>(v)], std::lround(v * 255.0 / 63)) << v;
    EXPECT_EQ(chunks[1].body[static_cast<std::size_t>(v)], EightBitLevel(static_cast<unsigned>(v))) << v;
  }
  EXPECT_EQ(chunks[2].type, "IDAT");
  const Bytes raw = Inflate(chunks[2].body, 200u * 321u);
  ASSERT_EQ(raw.size(), 200u * 321u);
  for (int y = 0; y < 200; ++y) {
    // Filter 0 leaves a row as it is, so the 320 bytes after it can be compared directly with the
    // screen.
    ASSERT_EQ(raw[y * 321u], 0) << "filter of row " << y;
    ASSERT_TRUE(std::equal(screen.begin() + y * 320, screen.begin() + (y + 1) * 320, raw.begin() + y * 321 + 1)) << y;
  }
  EXPECT_EQ(chunks[3].type, "IEND");
}

// A screen of play is mostly colour 0: the file is small.
TEST(PngWriter, CompressesAScreenOfText) {
  testing::TestGame t;
  Platform& p = t.platform();
  p.SetGraphicsMode();
  p.SetTextColour(14);
  // Even rows 2 to 24, with 36 characters each: no text wraps, and the last one moves the cursor
  // to row 25 without a scroll.
  for (int row = 1; row <= 12; ++row) {
    p.MoveCursor(static_cast<float>(row * 2), 1);
    p.PrintText("Pts: 1230  Fuel: 87  Att: 4  Shld: 0");
  }
  testing::TempDir dir;
  std::string error;
  const auto path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(WriteScreenPng(path, p.screen, p.palette, error)) << error;
  const Bytes png = testing::ReadBytesOf(path);
  EXPECT_LT(png.size(), 8000u);  // 65 kB stored
  const auto chunks = Chunks(png);
  ASSERT_EQ(chunks.size(), 4u);
  const Bytes raw = Inflate(chunks[2].body, 200u * 321u);
  ASSERT_EQ(raw.size(), 200u * 321u);
  for (int y = 0; y < 200; ++y) {
    ASSERT_TRUE(std::equal(p.screen.begin() + y * 320, p.screen.begin() + (y + 1) * 320, raw.begin() + y * 321 + 1))
        << y;
  }
}

// The picture as a player sees it, 4:3: each pixel of the file is the
// screen pixel under it; at 320x200 it is the plain screenshot, byte for byte.
TEST(PngWriter, ScalesThePictureWithSharpPixels) {
  testing::TempDir dir;
  std::array<std::uint8_t, 64000> screen{};
  // Column xor three times the row, cut to 8 bits, changes from pixel to pixel both ways, so a
  // sample taken one pixel off is noticed. The palette can stay zero because only colour numbers
  // are compared.
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>((i % 320) ^ (i / 320 * 3));
  std::array<std::uint8_t, 768> palette{};
  std::string error;
  const auto plain = (dir.path() / "plain.png").string();
  const auto same = (dir.path() / "same.png").string();
  ASSERT_TRUE(WriteScreenPng(plain, screen, palette, error)) << error;
  ASSERT_TRUE(WriteScaledScreenPng(same, screen, palette, 320, 200, error)) << error;
  EXPECT_EQ(testing::ReadBytesOf(plain), testing::ReadBytesOf(same));

  struct Size {
    int width, height;
  };
  // 640x480 is twice the width but 2.4 times the height, and 333x250 is a whole multiple of
  // neither, so the rounding is tested as well.
  for (const Size size : {Size{640, 480}, Size{1440, 1080}, Size{333, 250}}) {
    const auto path = (dir.path() / "seen.png").string();
    ASSERT_TRUE(WriteScaledScreenPng(path, screen, palette, size.width, size.height, error)) << error;
    const auto chunks = Chunks(testing::ReadBytesOf(path));
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(Big32(chunks[0].body, 0), static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(Big32(chunks[0].body, 4), static_cast<std::uint32_t>(size.height));
    const std::size_t stride = static_cast<std::size_t>(size.width) + 1;
    const Bytes raw = Inflate(chunks[2].body, stride * static_cast<std::size_t>(size.height));
    ASSERT_EQ(raw.size(), stride * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; y += 7) {
      for (int x = 0; x < size.width; x += 5) {
        // The divisions round down, and the row is found before it is multiplied by 320. At
        // 333x250, the point x = 5, y = 7 gives row 1400 / 250 = 5 and column 1600 / 333 = 4,
        // which is index 1604.
        const std::size_t under = static_cast<std::size_t>(y * 200 / size.height * 320 + x * 320 / size.width);
        ASSERT_EQ(raw[static_cast<std::size_t>(y) * stride + 1 + static_cast<std::size_t>(x)], screen[under])
            << size.width << "x" << size.height << " at " << x << "," << y;
      }
    }
  }
  // Sizes past the bounds are brought within them rather than refused.
  const auto path = (dir.path() / "small.png").string();
  // A width of 0 becomes 1, the smallest picture there can be.
  ASSERT_TRUE(WriteScaledScreenPng(path, screen, palette, 0, -5, error)) << error;
  EXPECT_EQ(Big32(Chunks(testing::ReadBytesOf(path))[0].body, 0), 1u);
}

TEST(PngWriter, ReportsAFileItCannotWrite) {
  testing::TempDir dir;
  std::string error;
  // The folders "no" and "such" do not exist in the new directory, so the file cannot be opened.
  // The call must return false and leave a message in error.
  EXPECT_FALSE(WriteScreenPng((dir.path() / "no" / "such" / "x.png").string(), {}, {}, error));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace vordix
