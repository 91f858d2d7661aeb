#include "gif_writer.h"

#include <algorithm>
#include <memory>

namespace vordix::tools {
namespace {

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Codes packed least significant bit first, cut into sub-blocks of 255.
class CodeWriter {
 public:
  void Put(int code, int width) {
    value_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(value_ & 0xFF));
      value_ >>= 8;
      bits_ -= 8;
    }
  }
  void Finish(std::vector<std::uint8_t>& out) {
    if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(value_ & 0xFF));
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      const std::size_t size = std::min<std::size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<std::uint8_t>(size));
      out.insert(out.end(), bytes_.begin() + at, bytes_.begin() + at + size);
    }
    out.push_back(0);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t value_ = 0;
  int bits_ = 0;
};

// The LZW code stream of the pixels with minimum code size m. The decoder
// makes each table entry one code later than the encoder, so the code width
// grows once the next free code passes 2^width.
void Compress(const std::vector<std::uint8_t>& pixels, int m, std::vector<std::uint8_t>& out) {
  const int clearCode = 1 << m, endCode = clearCode + 1, firstFree = clearCode + 2;
  auto table = std::make_unique<std::uint16_t[]>(4096 * 256);  // (string, value) -> code, 0 = none
  int next = firstFree, width = m + 1;
  CodeWriter writer;
  const auto reset = [&] {
    std::fill(table.get(), table.get() + 4096 * 256, 0);
    next = firstFree;
    width = m + 1;
  };
  writer.Put(clearCode, width);
  reset();
  int string = pixels.empty() ? -1 : pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int value = pixels[i];
    const int known = table[string * 256 + value];
    if (known != 0) {
      string = known;
      continue;
    }
    writer.Put(string, width);
    table[string * 256 + value] = static_cast<std::uint16_t>(next++);
    if (next > (1 << width) && width < 12) ++width;
    if (next == 4096) {
      writer.Put(clearCode, width);
      reset();
    }
    string = value;
  }
  if (string >= 0) {
    writer.Put(string, width);
    if (next > firstFree && next < 4096 && next >= (1 << width) && width < 12) ++width;
  }
  writer.Put(endCode, width);
  writer.Finish(out);
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const ArtPicture& picture) {
  int bits = 1;
  while ((1 << bits) < picture.entries) ++bits;
  const int m = std::max(bits, 2);

  std::vector<std::uint8_t> out = {'m', 'g', 'f', '8', '9', 'a'};
  Put16(out, picture.width);
  Put16(out, picture.height);
  out.push_back(static_cast<std::uint8_t>(0x80 | 0x70 | (bits - 1)));  // global table of 2^bits entries
  out.push_back(0);                                                    // background
  out.push_back(0);                                                    // aspect
  out.insert(out.end(), picture.rgb.begin(), picture.rgb.begin() + 3 * (1 << bits));

  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, picture.width);
  Put16(out, picture.height);
  out.push_back(0);  // no local table, not interlaced
  out.push_back(static_cast<std::uint8_t>(m));
  Compress(picture.pixels, m, out);
  out.push_back(0x3B);
  return out;
}

}  // namespace vordix::tools
