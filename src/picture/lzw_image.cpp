#include "picture/lzw_image.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vordix::picture {
namespace {

// Far beyond any x an image can reach, yet safe to subtract from.
constexpr std::int64_t kEndlessRow = std::int64_t{1} << 62;
constexpr std::int64_t kScreenSize = kScreenWidth * kScreenHeight;

// The drawing position of an image and the rules that move it on. Values off
// the screen are not drawn but still take their place, so nothing wraps.
class Cursor {
 public:
  Cursor(std::uint8_t* screen, const ImageLayout& layout)
      : screen_(screen),
        left_(layout.left),
        top_(layout.top),
        bottom_(static_cast<std::int64_t>(layout.top) + layout.height),
        // A row is done when x reaches left + width; with a width of 0 or less
        // it never is.
        rowEnd_(layout.width > 0 ? static_cast<std::int64_t>(layout.left) + layout.width : kEndlessRow),
        interlaced_(layout.interlaced),
        // Rows as wide as the screen and starting at its left edge follow
        // each other in the screen's memory: the position is then one offset.
        linear_(!layout.interlaced && layout.left == 0 && layout.width == kScreenWidth),
        x_(layout.left),
        y_(layout.top),
        at_(static_cast<std::int64_t>(layout.top) * kScreenWidth) {}

  bool AtOrigin() const { return linear_ ? at_ == 0 : x_ == 0 && y_ == 0; }

  // The screen offset at which the next n values can be written straight
  // into the screen, all visible and in order; -1 when they cannot.
  std::int64_t DirectOffset(int n) const {
    if (linear_) return at_ >= 0 && at_ + n <= kScreenSize ? at_ : -1;
    if (y_ < 0 || y_ >= kScreenHeight || x_ < 0 || x_ + n > kScreenWidth || x_ + n > rowEnd_) return -1;
    return y_ * kScreenWidth + x_;
  }

  // True when the next n values all fall off the screen.
  bool Hidden(int n) const {
    if (linear_) return at_ >= kScreenSize || at_ + n <= 0;
    return x_ + n <= rowEnd_ && (y_ < 0 || y_ >= kScreenHeight || x_ >= kScreenWidth || x_ + n <= 0);
  }

  // Moves on by n values written at DirectOffset(n), or hidden.
  void Advance(int n) {
    if (linear_) {
      at_ += n;
      return;
    }
    x_ += n;
    if (x_ == rowEnd_) NextRow();
  }

  // Draws n values row piece by row piece, clipped to the screen.
  [[gnu::always_inline]] void Draw(const std::uint8_t* values, std::int64_t n) {
    if (linear_) {
      const std::int64_t from = std::max<std::int64_t>(at_, 0);
      const std::int64_t to = std::min<std::int64_t>(at_ + n, kScreenSize);
      if (from < to) std::memcpy(screen_ + from, values + (from - at_), static_cast<std::size_t>(to - from));
      at_ += n;
      return;
    }
    while (n > 0) {
      const std::int64_t count = std::min(n, rowEnd_ - x_);
      if (y_ >= 0 && y_ < kScreenHeight) {
        const std::int64_t from = std::max<std::int64_t>(x_, 0);
        const std::int64_t to = std::min<std::int64_t>(x_ + count, kScreenWidth);
        if (from < to) std::memcpy(screen_ + y_ * kScreenWidth + from, values + (from - x_), to - from);
      }
      x_ += count;
      values += count;
      n -= count;
      if (x_ == rowEnd_) NextRow();
    }
  }

 private:
  // Interlaced rows come in four passes: every 8th row from the top, every
  // 8th from the 4th, every 4th from the 2nd, every 2nd from the 1st. A pass
  // whose first row lies below the image (an image of 2 to 4 rows) is
  // skipped. After the last pass y stays where it is.
  [[gnu::always_inline]] void NextRow() {
    x_ = left_;
    if (!interlaced_) {
      ++y_;
      return;
    }
    y_ += step_;
    while (y_ >= bottom_ && pass_ < kPasses) {
      ++pass_;
      if (pass_ < kPasses) {
        y_ = top_ + kInterlace[pass_].firstRow;
        step_ = kInterlace[pass_].step;
      }
    }
  }

  // Where each pass of an interlaced image starts and how far apart its rows
  // lie.
  struct InterlacePass {
    std::int64_t firstRow;
    std::int64_t step;
  };
  static constexpr int kPasses = 4;
  static constexpr InterlacePass kInterlace[kPasses] = {
      {.firstRow = 0, .step = 8}, {.firstRow = 4, .step = 8}, {.firstRow = 2, .step = 4}, {.firstRow = 1, .step = 2}};

  std::uint8_t* screen_;
  std::int64_t left_, top_, bottom_, rowEnd_;
  bool interlaced_;
  bool linear_;
  std::int64_t x_, y_;
  std::int64_t at_;  // y * 320 + x, for rows that follow each other
  int pass_ = 0;
  std::int64_t step_ = kInterlace[0].step;
};

// Codes of `width` bits, least significant bit first, from the data
// sub-blocks of an image.
class CodeReader {
 public:
  CodeReader(std::span<const std::uint8_t> file, std::size_t position)
      : data_(file.data()), size_(file.size()), position_(std::min(position, file.size())), blockEnd_(position_) {}

  // False when the file ends before the code is complete, or the end code is
  // missing (NoEnd()).
  [[gnu::always_inline]] bool Read(int width, std::uint32_t mask, int& code) {
    if (bits_ < width) {
      if (blockEnd_ - position_ >= 8) {
        // Whole bytes up to 56 bits or more at once while the sub-block has
        // eight: the same bytes are taken from the same sub-block as one at
        // a time, only sooner.
        std::uint64_t word = 0;
        std::memcpy(&word, data_ + position_, sizeof word);
        const int bytes = (63 - bits_) >> 3;
        bits_ += 8 * bytes;
        value_ = (value_ | word << (bits_ - 8 * bytes)) & ((std::uint64_t{1} << bits_) - 1);
        position_ += static_cast<std::size_t>(bytes);
      } else {
        while (bits_ < width) {
          if (position_ == blockEnd_) {
            if (!NextSubBlock()) return false;
            continue;
          }
          value_ |= static_cast<std::uint64_t>(data_[position_++]) << bits_;
          bits_ += 8;
        }
      }
    }
    code = static_cast<int>(value_ & mask);
    value_ >>= width;
    bits_ -= width;
    return true;
  }

  // Just after the sub-block in hand: where the file goes on after an end
  // code, whatever that sub-block still held.
  std::size_t EndOfSubBlock() const { return blockEnd_; }
  bool NoEnd() const { return noEnd_; }

 private:
  [[gnu::always_inline]] bool NextSubBlock() {
    if (position_ >= size_) return false;
    const std::size_t length = data_[position_++];
    // An empty sub-block where data is needed: the end code is missing.
    if (length == 0) {
      noEnd_ = true;
      return false;
    }
    blockEnd_ = position_ + std::min(length, size_ - position_);
    return true;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_;
  std::size_t blockEnd_;
  std::uint64_t value_ = 0;
  int bits_ = 0;
  bool noEnd_ = false;
};

// The first frame starts at once, a later one when the caller says so.
void StartFrame(DecoderState& state, const FrameWait& waitForFrame) {
  if (!state.frameStarted) {
    state.frameStarted = true;
    return;
  }
  waitForFrame();
}

// Writes the string of `code` (whose chain is known to be `length` long)
// backwards into out[0..length-1].
inline void FillString(std::uint8_t* out, int code, int length, const TableEntry* table) {
  int t = code;
  for (int i = length - 1; i > 0; --i) {
    out[i] = table[t].suffix;
    t = table[t].prefix;
  }
  out[0] = static_cast<std::uint8_t>(t);
}

// Entries up to `index` read as a fresh table's: those never reached before
// in this picture (below `filled`) are cleared now.
inline void Reach(TableEntry* table, int& filled, int index) {
  if (index < filled) return;
  std::fill(table + filled, table + index + 1, TableEntry{0, 0, 0, 0});
  filled = index + 1;
}

// Strings shorter than this are quicker walked than copied.
constexpr int kShortestCopy = 8;

}  // namespace

ImageEnd DecodeImage(ScreenSpan screenSpan, DecoderState& state, const ImageLayout& layout,
                     std::span<const std::uint8_t> file, std::size_t& position, const FrameWait& waitForFrame) {
  const int m = layout.minimumCodeSize;
  const int clearCode = 1 << m;
  const int endCode = clearCode + 1;
  const int firstFree = clearCode + 2;
  int next = firstFree;
  int width = m + 1;
  std::uint32_t mask = (1u << width) - 1;

  TableEntry* const table = state.table.data();
  std::uint8_t* const run = state.run.data();
  std::int32_t* const where = state.where.data();
  std::uint8_t* const screen = screenSpan.data();
  // Where the previous code's string was drawn straight into the screen.
  std::int64_t lastStart = -1;
  std::int64_t lastEnd = -1;

  // Single values are strings of the table too; the clear and end codes
  // are not.
  int filled = state.filled;
  Reach(table, filled, endCode);
  for (int value = 0; value < clearCode; ++value) {
    table[value] = {0, 1, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value)};
  }
  table[clearCode].length = 0;
  table[endCode].length = 0;

  CodeReader reader(file, position);
  Cursor cursor(screen, layout);
  int previous = state.previous;
  int firstValue = state.firstValue;

  ImageEnd result = ImageEnd::kStop;
  for (;;) {
    int code = 0;
    if (!reader.Read(width, mask, code)) break;
    if (code == endCode) {
      result = ImageEnd::kDone;
      break;
    }

    if (code == clearCode) {
      // Every entry below `next` has been made.
      filled = std::max(filled, next);
      next = firstFree;
      width = m + 1;
      mask = (1u << width) - 1;
      bool more = true;
      while (more && code == clearCode) more = reader.Read(width, mask, code);
      if (!more) break;
      if (code == endCode) {
        result = ImageEnd::kDone;
        break;
      }
      previous = firstValue = code;
      Reach(table, filled, code);
      lastStart = -1;
      if (cursor.AtOrigin()) StartFrame(state, waitForFrame);
      const auto value = static_cast<std::uint8_t>(code);
      cursor.Draw(&value, 1);
      continue;
    }

    int size = 0;
    int newFirst = 0;
    std::int64_t drawnAt = -1;
    if (code < clearCode) {
      // A single value: the commonest code where little repeats (noise, a
      // photograph), so it goes straight to the screen.
      const auto value = static_cast<std::uint8_t>(code);
      size = 1;
      newFirst = code;
      const std::int64_t offset = cursor.DirectOffset(1);
      if (offset >= 0) {
        screen[offset] = value;
        drawnAt = offset;
        cursor.Advance(1);
      } else {
        cursor.Draw(&value, 1);
      }
    } else {
      if (code > next) break;

      // The string of the code. When its whole chain is known it is written
      // at once: copied from where the same string was drawn before, or
      // walked back from its last value. Otherwise it is walked value by value
      // through the output stack, as the table may be broken.
      const bool entry = code < next && table[code].length != 0;
      const bool repeat = code == next && previous < next && table[previous].length != 0;
      if (entry || repeat) {
        const TableEntry& known = table[entry ? code : previous];
        const int head = known.length;
        size = repeat ? head + 1 : head;
        newFirst = known.first;
        const std::int64_t offset = cursor.DirectOffset(size);
        if (offset < 0 && cursor.Hidden(size)) {
          cursor.Advance(size);
        } else {
          std::uint8_t* const target = offset >= 0 ? screen + offset : run;
          if (entry) {
            if (offset >= 0 && size >= kShortestCopy && where[code] >= 0) {
              std::memcpy(target, screen + where[code], static_cast<std::size_t>(size));
            } else {
              FillString(target, code, size, table);
            }
          } else {
            // The previous string again, then its own first value.
            if (offset >= 0 && head >= kShortestCopy && lastStart >= 0) {
              std::memcpy(target, screen + lastStart, static_cast<std::size_t>(head));
            } else {
              FillString(target, previous, head, table);
            }
            target[head] = static_cast<std::uint8_t>(firstValue);
          }
          if (offset >= 0) {
            drawnAt = offset;
            cursor.Advance(size);
          } else {
            cursor.Draw(run, size);
          }
        }
      } else {
        std::uint8_t* const stack = state.stack.data();
        int depth = 0;
        int t = code;
        if (code == next) {
          stack[depth++] = static_cast<std::uint8_t>(firstValue);
          t = previous;
        }
        while (t >= firstFree) {
          // A walk longer than the output stack: the table is broken.
          if (depth == kTableSize) break;
          stack[depth++] = table[t].suffix;
          t = table[t].prefix;
        }
        if (t >= firstFree) break;
        newFirst = t;
        size = depth + 1;
        run[0] = static_cast<std::uint8_t>(t);
        for (int i = 1; i < size; ++i) run[i] = stack[depth - i];
        cursor.Draw(run, size);
      }
    }
    firstValue = newFirst;

    if (next < kTableSize) {
      TableEntry& made = table[next];
      const TableEntry& head = table[previous];
      const bool known = previous < next && head.length != 0;
      made.prefix = static_cast<std::uint16_t>(previous);
      made.suffix = static_cast<std::uint8_t>(firstValue);
      made.length = known ? static_cast<std::uint16_t>(head.length + 1) : 0;
      made.first = head.first;
      // The new string is the previous one and the first value of this one:
      // on the screen when both were drawn there, one after the other.
      // (Only strings long enough to be copied are looked up there.)
      if (made.length >= kShortestCopy) {
        where[next] = lastStart >= 0 && drawnAt == lastEnd ? static_cast<std::int32_t>(lastStart) : -1;
      }
      ++next;
      if (static_cast<std::uint32_t>(next) > mask && width < 12) {
        ++width;
        mask = 2 * mask + 1;
      }
    }
    previous = code;
    lastStart = drawnAt;
    lastEnd = drawnAt + size;
  }
  state.filled = std::max(filled, next);
  state.previous = previous;
  state.firstValue = firstValue;
  if (reader.NoEnd()) return ImageEnd::kNoEnd;
  if (result == ImageEnd::kDone) position = reader.EndOfSubBlock();
  return result;
}

}  // namespace vordix::picture
