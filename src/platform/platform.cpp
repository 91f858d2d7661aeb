/*
 * Keeps the screen (one palette index per byte), the palette, the cursor and the random state in
 * memory, and passes keys, waits and the time of day to the backend, handing itself along. Drawing
 * calls take float coordinates and round them first. CaptureImage fills a block with a four-byte
 * header and packed rows, which PasteImage copies back to the screen. Those two raise a fatal
 * error for areas off the screen, while FillBox clips and PlotPixel ignores such points.
 */
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vordix {

Platform::Platform(std::unique_ptr<Backend> backend)
    : glyphMasks_(GlyphMaskTable().data()), backend_(std::move(backend)) {}

// A file still open for writing was never finished: its temporary goes and
// the file it was to replace stays as it was.
Platform::~Platform() { AbandonSave(save_); }

int RoundHalfEvenOfFraction(float value) {
  // Infinity and NaN have no int value, so they become huge bounds; NaN fails the comparison and
  // takes the negative one.
  if (!std::isfinite(value)) return value > 0 ? 1 << 30 : -(1 << 30);
  // Converting a float beyond int's range is undefined, so the value is limited first.
  const float clamped = std::clamp(value, -1.0e9f, 1.0e9f);
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(clamped));  // default rounding: to nearest, ties to even
}

void Platform::SetGraphicsMode() {
  // A repeated call must not wipe the picture or a palette loaded since.
  if (graphicsMode) return;
  graphicsMode = true;
  screen.fill(0);
  palette = DefaultPalette();
  cursorRow = 1;
  cursorColumn = 1;
}

void Platform::ClearScreen() {
  screen.fill(0);
  cursorRow = 1;
  cursorColumn = 1;
}

void Platform::CaptureImage(float x1f, float y1f, float x2f, float y2f, ImageBlock& block) {
  int x1 = RoundHalfEven(x1f), y1 = RoundHalfEven(y1f), x2 = RoundHalfEven(x2f), y2 = RoundHalfEven(y2f);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < 0 || y1 < 0 || x2 >= kScreenWidth || y2 >= kScreenHeight) FatalError("Illegal function call");
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  block.bytes.resize(4 + static_cast<std::size_t>(width) * height);
  // The header holds the width in bits, then the height, each low byte first: width 40 is 320
  // bits, stored as 0x40, 0x01.
  block.bytes[0] = static_cast<std::uint8_t>((width * 8) & 0xFF);
  block.bytes[1] = static_cast<std::uint8_t>((width * 8) >> 8);
  block.bytes[2] = static_cast<std::uint8_t>(height & 0xFF);
  block.bytes[3] = static_cast<std::uint8_t>(height >> 8);
  std::uint8_t* out = block.bytes.data() + 4;
  for (int y = y1; y <= y2; ++y, out += width) std::memcpy(out, &screen[y * kScreenWidth + x1], width);
}

namespace {

// Copies rows of `width` bytes, 2 * sizeof(Word) >= width >= sizeof(Word),
// each as two word copies that overlap in the middle.
template <typename Word>
void CopyRowsInTwoWords(std::uint8_t* to, const std::uint8_t* from, int width, int height) {
  // For width 15 and 8-byte words, the second copy starts at byte 7, so byte 7 is written twice
  // with the same value and nothing outside the row is touched.
  const int second = width - static_cast<int>(sizeof(Word));
  for (int row = 0; row < height; ++row, to += kScreenWidth, from += width) {
    Word first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + second, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + second, &last, sizeof last);
  }
}

}  // namespace

void Platform::PasteImage(float xf, float yf, const ImageBlock& block) {
  const int x = RoundHalfEven(xf), y = RoundHalfEven(yf);
  const int width = block.Width(), height = block.Height();
  // The size check keeps a header that promises more pixels than the block holds from causing
  // reads past its end.
  if (block.Empty() || block.bytes.size() < 4 + static_cast<std::size_t>(width) * height || x < 0 || y < 0 ||
      x + width > kScreenWidth || y + height > kScreenHeight) {
    FatalError("Illegal function call");
  }
  const std::uint8_t* in = block.Pixels();
  std::uint8_t* out = &screen[static_cast<std::size_t>(y) * kScreenWidth + x];
  // Ships (15 wide), shots and bonus items (5 and 10 wide) row by row in
  // two word copies each.
  if (width >= 8 && width <= 16) return CopyRowsInTwoWords<std::uint64_t>(out, in, width, height);
  if (width >= 4 && width < 8) return CopyRowsInTwoWords<std::uint32_t>(out, in, width, height);
  for (int row = 0; row < height; ++row, in += width, out += kScreenWidth) std::memcpy(out, in, width);
}

void Platform::FillBox(float x1f, float y1f, float x2f, float y2f, float colourf) {
  int x1 = RoundHalfEven(x1f), y1 = RoundHalfEven(y1f), x2 = RoundHalfEven(x2f), y2 = RoundHalfEven(y2f);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipping comes after the corners are ordered; a box wholly outside ends up with its first edge
  // past its last and draws nothing.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  const auto colour = static_cast<std::uint8_t>(RoundHalfEven(colourf) & 0xFF);
  for (int y = y1; y <= y2; ++y) std::memset(&screen[y * kScreenWidth + x1], colour, x2 - x1 + 1);
}

void Platform::PlotPixel(float xf, float yf, float colourf) {
  const int x = RoundHalfEven(xf), y = RoundHalfEven(yf);
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  Pixel(x, y) = static_cast<std::uint8_t>(RoundHalfEven(colourf) & 0xFF);
}

void Platform::LoadPalette(int n, const std::uint8_t* rgb) {
  n = std::clamp(n, 0, 256);
  // Each entry is three bytes, so rgb must hold 3 * n of them; entries from n on keep their
  // colours.
  for (int i = 0; i < 3 * n; ++i) palette[i] = rgb[i] & 63;
}

std::string Platform::PollKey(PollKind kind) { return backend_->PollKey(*this, kind); }

void Platform::BusyWait(long steps) { backend_->BusyWait(*this, steps); }

float Platform::SecondsSinceMidnight() { return backend_->SecondsSinceMidnight(*this); }

float Platform::RandomFraction() {
  // Unsigned overflow is harmless here, because only the low 24 bits are kept.
  randomState = (randomState * 214013u + 2531011u) & 0xFFFFFFu;
  // A 24-bit state fits a float exactly, so the result stays below 1.
  return static_cast<float>(randomState) / 16777216.0f;
}

void Platform::SeedRandom(float seed) {
  const double wide = static_cast<double>(seed);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &wide, sizeof bits);
  // Folds the upper half of the double into 16 bits: seed 1.0 has the top words 0x3FF0 and 0,
  // giving 0x3FF0.
  const std::uint32_t mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
  // The low byte survives, so the sequence after seeding also depends on the earlier state.
  randomState = (randomState & 0xFFu) | (mixed << 8);
}

std::string Platform::CommandTail() const {
  std::string tail = commandTail_;
  const std::size_t first = tail.find_first_not_of(' ');
  // A tail of nothing but spaces becomes empty; otherwise trailing spaces stay.
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

}  // namespace vordix
