/*
 * Builds picture files in memory and moves byte vectors to and from disk. Codes packed by a
 * CodeStream are cut up by SubBlocks, wrapped by ImageBlock, and joined by Concat between a header
 * and a trailer byte. The stream follows the growth of the decoder's table, so codes must be added
 * in the order they are to be read.
 */
#include "support/picture_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vordix::testing {

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

namespace {

// Low byte first: 320 is 0x140 and goes out as 0x40, 0x01.
void Put16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The smallest k from 1 up for which 3 x 2^k bytes hold the table: 768 bytes give 8. The flag
// bytes store k - 1.
int TableBits(const Bytes& table) {
  int bits = 1;
  while (3u * (1u << bits) < table.size()) ++bits;
  return bits;
}

}  // namespace

Bytes PictureHeader(const Bytes& globalTable, const char* signature) {
  Bytes out = {static_cast<std::uint8_t>(signature[0]),
               static_cast<std::uint8_t>(signature[1]),
               static_cast<std::uint8_t>(signature[2]),
               '8',
               '9',
               'a'};
  Put16(out, 320);
  Put16(out, 200);
  // The high bit says a table follows and the low bits hold k - 1, so 768 bytes give 0x87. Without
  // a table the byte is 0.
  out.push_back(globalTable.empty() ? 0 : static_cast<std::uint8_t>(0x80 | (TableBits(globalTable) - 1)));
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), globalTable.begin(), globalTable.end());
  return out;
}

Bytes ColourRamp(int bits, int scale) {
  Bytes table;
  for (int i = 0; i < (1 << bits); ++i) {
    // Components wrap at 256: with scale 1, entry 100 is (100, 200, 44).
    for (int c = 1; c <= 3; ++c) table.push_back(static_cast<std::uint8_t>((i * c * scale) & 0xFF));
  }
  return table;
}

Bytes ImageBlock(const ImagePlace& place, int m, const Bytes& data) {
  Bytes out = {0x2C};
  Put16(out, place.left);
  Put16(out, place.top);
  Put16(out, place.width);
  Put16(out, place.height);
  int flags = place.interlaced ? 0x40 : 0;
  // A 12-byte table has k = 2 and gives 0x81, or 0xC1 when interlaced.
  if (!place.localTable.empty()) flags |= 0x80 | (TableBits(place.localTable) - 1);
  out.push_back(static_cast<std::uint8_t>(flags));
  out.insert(out.end(), place.localTable.begin(), place.localTable.end());
  out.push_back(static_cast<std::uint8_t>(m));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The size must lie between 1 and 255: the count is a single byte, and 0 would never advance. With
// 255, 600 bytes become blocks of 255, 255 and 90. Empty data leaves just the closing zero.
Bytes SubBlocks(const Bytes& data, std::size_t size, bool close) {
  Bytes out;
  for (std::size_t at = 0; at < data.size(); at += size) {
    const std::size_t n = std::min(size, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
  }
  if (close) out.push_back(0);
  return out;
}

// The two codes after the literals are clear and end, so the first free entry is 2^m + 2. For m =
// 8 that is 258, with codes 9 bits wide.
CodeStream::CodeStream(int m) : m_(m), next_((1 << m) + 2), width_(m + 1) {}

CodeStream& CodeStream::Code(int code) {
  // Codes fill each byte from its low bit up. At most 7 bits wait from earlier calls, so a 12-bit
  // code needs 19 bits of value_.
  value_ |= static_cast<std::uint32_t>(code) << bits_;
  bits_ += width_;
  while (bits_ >= 8) {
    bytes_.push_back(static_cast<std::uint8_t>(value_ & 0xFF));
    value_ >>= 8;
    bits_ -= 8;
  }
  // What the decoder does with its table after this code.
  if (code == clearCode()) {
    next_ = clearCode() + 2;
    width_ = m_ + 1;
    afterClear_ = true;
  } else if (code == clearCode() + 1) {
  } else if (afterClear_) {
    // The first code after a clear has no predecessor to extend, so it adds no table entry.
    afterClear_ = false;
  } else if (next_ < 4096) {
    ++next_;
    // The width grows once next_ no longer fits: for m = 8, reaching 512 makes it 10 bits. It
    // stops at 12, and a full table stays as it is until the next clear.
    if (next_ > (1 << width_) - 1 && width_ < 12) ++width_;
  }
  return *this;
}

CodeStream& CodeStream::Literals(const std::vector<int>& values) {
  for (int v : values) Code(v);
  return *this;
}

Bytes CodeStream::bytes() const {
  Bytes out = bytes_;
  // The last bits go out padded with zeros on top. The stream itself is unchanged, so more codes
  // may follow.
  if (bits_ > 0) out.push_back(static_cast<std::uint8_t>(value_ & 0xFF));
  return out;
}

// Values must stay below 2^m, where the clear code begins.
Bytes LiteralData(int m, const std::vector<int>& values) {
  CodeStream codes(m);
  codes.Clear().Literals(values).End();
  return SubBlocks(codes.bytes());
}

Bytes SimplePicture(int width, int height, const std::vector<int>& values, int m) {
  return Concat({PictureHeader(ColourRamp(m)), ImageBlock({0, 0, width, height, false, {}}, m, LiteralData(m, values)),
                 Bytes{0x3B}});
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vordix::testing
