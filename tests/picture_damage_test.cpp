// Damaged picture files: cut short anywhere, or with any byte changed. The
// decoder keeps what it drew and returns (or, for data that loses its end
// code, ends the program with "Illegal function call"); it never crashes,
// hangs, or draws anything the whole file would not.
#include <gtest/gtest.h>

#include "picture/load_picture.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::Bytes;
using testing::Concat;

// Two images: an interlaced one with a local table and a plain one, with an
// extension and zero bytes between them.
Bytes SmallPicture() {
  std::vector<int> values(7 * 11);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 1 + static_cast<int>(i * 7 % 13);
  return Concat(
      {testing::PictureHeader(testing::ColourRamp(4, 9)),
       testing::ImageBlock({3, 2, 7, 11, true, testing::ColourRamp(4, 5)}, 4, testing::LiteralData(4, values)),
       {0, 0x21, 0xFE},
       testing::SubBlocks({'h', 'i'}),
       {0},
       testing::ImageBlock({30, 1, 5, 3}, 4, testing::LiteralData(4, std::vector<int>(15, 14))),
       {0x3B}});
}

Bytes SuitePicture(const char* name) {
  Bytes file = testing::ReadBytesOf(std::filesystem::path(VORDIX_TEST_DATA_DIR) / "gif-suite" / name);
  file[0] = 'm', file[1] = 'g', file[2] = 'f';
  return file;
}

struct Outcome {
  std::array<std::uint8_t, 64000> screen;
  std::string ended;
  bool message = false;
};

Outcome Decode(const Bytes& file) {
  testing::TestGame game;
  Outcome outcome;
  try {
    ShowPicture(game.platform(), file, 0);
  } catch (const ProgramEnd& end) { outcome.ended = end.message; }
  outcome.screen = game.platform().screen;
  outcome.message = game.platform().cursorRow != 1;
  return outcome;
}

TEST(DamagedPicture, EveryPrefixDrawsPartOfTheWholePicture) {
  for (const Bytes& file : {SmallPicture(), SuitePicture("4095-codes.gif"), SuitePicture("interlace.gif")}) {
    const Outcome whole = Decode(file);
    ASSERT_EQ(whole.ended, "");
    for (std::size_t size = 0; size < file.size(); ++size) {
      const Outcome part = Decode(Bytes(file.begin(), file.begin() + static_cast<long>(size)));
      ASSERT_EQ(part.ended, "") << size;
      if (part.message) {
        // Too short for the signature: "File Not Found" or "Not a GIF file."
        ASSERT_LT(size, 3u);
        continue;
      }
      for (std::size_t i = 0; i < part.screen.size(); ++i) {
        if (part.screen[i] != 0) { ASSERT_EQ(part.screen[i], whole.screen[i]) << size << " " << i; }
      }
    }
  }
}

TEST(DamagedPicture, ChangedBytesNeverCrash) {
  for (const Bytes& file : {SmallPicture(), SuitePicture("four-colors.gif"), SuitePicture("255-codes.gif")}) {
    for (std::size_t at = 0; at < file.size(); ++at) {
      for (std::uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
        Bytes damaged = file;
        damaged[at] ^= flip;
        const Outcome outcome = Decode(damaged);
        if (!outcome.ended.empty()) { ASSERT_EQ(outcome.ended, "Illegal function call") << at; }
      }
    }
  }
}

}  // namespace
}  // namespace vordix
