// The picture files: GIF layout behind the signature "mgf". Every image is
// drawn at its own place on the screen; extensions are passed over. A file
// that ends early simply ends the picture, keeping what was drawn.
#include "picture/load_picture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "picture/lzw_image.h"

namespace vordix {
namespace {

// What the byte before each block of a picture file says it is.
constexpr int kPadding = 0x00;    // a stray zero between blocks, passed over
constexpr int kExtension = 0x21;  // '!': an extension, passed over
constexpr int kImage = 0x2C;      // ',': an image, drawn
constexpr int kTrailer = 0x3B;    // ';': the end of the file

using picture::DecoderState;
using picture::ImageEnd;
using picture::ImageLayout;

// Clock reads allowed while waiting for the next frame: enough for any real
// clock to move on, a bound for one that never does.
constexpr long kMostClockReads = 1L << 24;

// A later frame of a picture is shown only after the clock has moved past
// the delay (or past midnight back to 0).
void WaitForFrame(Platform& platform, float delay) {
  const float start = platform.SecondsSinceMidnight();
  const float until = start + delay;
  for (long reads = 0; reads < kMostClockReads; ++reads) {
    const float now = platform.SecondsSinceMidnight();
    if (now > until || now < start) return;
  }
}

// The bytes of the open file and a read position that never passes its end.
class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> bytes, std::size_t& position) : bytes_(bytes), position_(position) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }
  // The next n bytes, or an empty span (and nothing taken) when fewer are left.
  std::span<const std::uint8_t> Take(std::size_t n) {
    if (bytes_.size() - std::min(position_, bytes_.size()) < n) return {};
    const auto taken = bytes_.subspan(position_, n);
    position_ += n;
    return taken;
  }
  bool TakeByte(int& value) {
    const auto b = Take(1);
    if (b.empty()) return false;
    value = b[0];
    return true;
  }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::size_t& position() { return position_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t& position_;
};

// A colour table of 2^(s+1) entries, bytes divided by 4.
struct ColourTable {
  bool read = false;
  int entries = 0;
  std::array<std::uint8_t, 768> rgb{};
};

bool ReadColourTable(ByteReader& in, int flags, ColourTable& table) {
  const int entries = 2 << (flags & 7);
  const auto bytes = in.Take(3 * static_cast<std::size_t>(entries));
  if (bytes.empty()) return false;
  table.read = true;
  table.entries = entries;
  std::transform(bytes.begin(), bytes.end(), table.rgb.begin(), [](std::uint8_t b) { return b >> 2; });
  return true;
}

int Signed16(std::span<const std::uint8_t> b, int at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

// Label and sub-blocks up to the empty one. False when the file ends first.
bool SkipExtension(ByteReader& in) {
  int label = 0;
  if (!in.TakeByte(label)) return false;
  for (;;) {
    int length = 0;
    if (!in.TakeByte(length)) return false;
    if (length == 0) return true;
    if (in.Take(static_cast<std::size_t>(length)).empty()) return false;
  }
}

// One image: descriptor, local colour table, code size, data. False when the
// picture ends with it.
bool ReadImage(Platform& platform, ByteReader& in, ColourTable& table, DecoderState& state, bool& started,
               float delay) {
  const auto descriptor = in.Take(9);
  if (descriptor.empty()) return false;
  ImageLayout layout;
  layout.left = Signed16(descriptor, 0);
  layout.top = Signed16(descriptor, 2);
  layout.width = Signed16(descriptor, 4);
  layout.height = Signed16(descriptor, 6);
  const int flags = descriptor[8];
  layout.interlaced = (flags & 0x40) != 0;
  if ((flags & 0x80) != 0 && !ReadColourTable(in, flags, table)) return false;
  if (!in.TakeByte(layout.minimumCodeSize)) return false;
  // Larger code sizes leave no room in the tables for the clear code.
  if (layout.minimumCodeSize > picture::kLargestMinimumCodeSize) return false;

  if (!started) {
    platform.SetGraphicsMode();
    started = true;
  }
  if (table.read) platform.LoadPalette(table.entries, table.rgb.data());
  const ImageEnd end = picture::DecodeImage(platform.screen, state, layout, in.bytes(), in.position(),
                                            [&platform, delay] { WaitForFrame(platform, delay); });
  if (end == ImageEnd::kNoEnd) FatalError("Illegal function call");
  return end == ImageEnd::kDone;
}

}  // namespace

void ShowPicture(Platform& platform, std::span<const std::uint8_t> bytes, float delay) {
  const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 16));
  if (std::all_of(head.begin(), head.end(), [](std::uint8_t b) { return b == 0; })) {
    platform.PrintText("File Not Found");
    return;
  }

  std::size_t position = 0;
  ByteReader in(bytes, position);
  const auto signature = in.Take(std::min<std::size_t>(bytes.size(), 6));
  if (signature.size() < 3 || signature[0] != 'm' || signature[1] != 'g' || signature[2] != 'f') {
    platform.PrintText("Not a GIF file.");
    return;
  }
  if (signature.size() < 6) return;

  const auto screen = in.Take(7);
  if (screen.empty()) return;
  ColourTable table;
  if ((screen[4] & 0x80) != 0 && !ReadColourTable(in, screen[4], table)) return;

  auto state = std::make_unique<DecoderState>();
  bool started = false;
  while (!in.AtEnd()) {
    int type = 0;
    in.TakeByte(type);
    if (type == kPadding) continue;
    if (type == kTrailer) break;
    if (type == kExtension) {
      if (!SkipExtension(in)) break;
    } else if (type == kImage) {
      if (!ReadImage(platform, in, table, *state, started, delay)) break;
    } else {
      platform.PrintText("Unknown GIF extension type.");
      break;
    }
  }
}

void LoadPicture(Platform& platform, std::string_view name, float delay) {
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) fileName += ".GIF";
  if (!platform.OpenBinaryFile(fileName)) {
    platform.PrintText("File Not Found");
    return;
  }
  try {
    ShowPicture(platform, platform.BinaryFileBytes(), delay);
  } catch (ProgramEnd& end) {
    // Broken picture data: say which file, for the player who has to replace it.
    if (end.status != 0 && end.detail.empty()) end.detail = fileName + ": the picture data is broken";
    throw;
  }
  platform.BinaryFilePosition() = platform.BinaryFileBytes().size();  // closed
}

}  // namespace vordix
