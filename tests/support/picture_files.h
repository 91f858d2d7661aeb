// Picture files made byte by byte for the decoder's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace vordix::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts);

// "mgf89a", the (ignored) screen size, and a global colour table when one is
// given (3 x 2^k bytes).
Bytes PictureHeader(const Bytes& globalTable = {}, const char* signature = "mgf");

// A colour table of 2^bits entries; entry i is (i, 2i, 3i) times `scale`.
Bytes ColourRamp(int bits, int scale = 1);

struct ImagePlace {
  ImagePlace(int l, int t, int w, int h, bool i = false, Bytes table = {})
      : left(l), top(t), width(w), height(h), interlaced(i), localTable(std::move(table)) {}
  int left, top, width, height;
  bool interlaced;
  Bytes localTable;  // 3 x 2^k bytes, or none
};

// The image block: separator, descriptor, local table, m, then `data` as is
// (already cut into sub-blocks, see SubBlocks).
Bytes ImageBlock(const ImagePlace& place, int m, const Bytes& data);

// Data cut into sub-blocks of at most `size` bytes, closed by an empty one
// when `close` is set.
Bytes SubBlocks(const Bytes& data, std::size_t size = 255, bool close = true);

// LZW codes packed as the decoder reads them: each code takes the width the
// decoder's table has reached at that point.
class CodeStream {
 public:
  explicit CodeStream(int m);
  CodeStream& Code(int code);
  CodeStream& Clear() { return Code(clearCode()); }
  CodeStream& End() { return Code(clearCode() + 1); }
  // One literal code per value.
  CodeStream& Literals(const std::vector<int>& values);
  int clearCode() const { return 1 << m_; }
  int next() const { return next_; }
  Bytes bytes() const;

 private:
  int m_;
  int next_;
  int width_;
  bool afterClear_ = false;
  Bytes bytes_;
  std::uint32_t value_ = 0;
  int bits_ = 0;
};

// clear, one literal per value, end, in sub-blocks.
Bytes LiteralData(int m, const std::vector<int>& values);

// A whole file: header with table, one image of w x h literals, trailer.
Bytes SimplePicture(int width, int height, const std::vector<int>& values, int m = 8);

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadBytesOf(const std::filesystem::path& path);

}  // namespace vordix::testing
