// The picture decoder's own rules: names, messages, colour tables, image
// placement, interlace, code widths, the table, and the end of the data.
#include <gtest/gtest.h>

#include <random>

#include <memory>
#include <numeric>

#include "picture/load_picture.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::Bytes;
using testing::CodeStream;
using testing::Concat;
using testing::ImageBlock;
using testing::LiteralData;
using testing::PictureHeader;
using testing::SubBlocks;

// Runs the decoder the way the game does: Load puts the bytes into a file in a temporary directory
// and has LoadPicture open it by name, and the test then reads the result from the platform's
// screen, palette and cursor row. The platform lives for the whole test, so pixels and palette
// entries from one Load are still there at the next. Tests that load more than once therefore call
// ClearScreen where old pixels could satisfy or spoil a check.
class PictureTest : public ::testing::Test {
 protected:
  PictureTest() { platform().directory = dir_.path(); }
  Platform& platform() { return game_.platform(); }
  HeadlessBackend& backend() { return game_.backend(); }
  void Write(const std::string& name, const Bytes& bytes) { testing::WriteBytes(dir_.path() / name, bytes); }
  // The name holds a dot, so it is opened as it stands. A second Load in the same test overwrites
  // the first file.
  void Load(const Bytes& bytes, float delay = 0) {
    Write("picture.dat", bytes);
    LoadPicture(platform(), "picture.dat", delay);
  }
  int Pixel(int x, int y) { return platform().Pixel(x, y); }
  // The screen as it is after the decoder's message on a blank screen.
  std::array<std::uint8_t, 64000> ScreenWithMessage(std::string_view message) {
    // The expected screen comes from PrintText on a separate platform, so no glyph pixels are
    // stored here and the platform under test is left alone.
    Platform reference(std::make_unique<HeadlessBackend>());
    reference.SetGraphicsMode();
    reference.PrintText(message);
    return reference.screen;
  }

  testing::TestGame game_;
  testing::TempDir dir_;
};

// Counts up from 0 and starts again at modulo. Passing 1 << m keeps the values below the clear
// code, so they are valid literals for code size m.
std::vector<int> Sequence(int count, int modulo = 256) {
  std::vector<int> values(count);
  for (int i = 0; i < count; ++i) values[i] = i % modulo;
  return values;
}

// One image of w x h literals at (left, top), with a 256-entry table.
Bytes Picture(const testing::ImagePlace& place, const std::vector<int>& values, int m = 8) {
  // The colour table stays at 256 entries whatever m is. The tests that use this look at the
  // stored index, not at the colour.
  return Concat({PictureHeader(testing::ColourRamp(8)), ImageBlock(place, m, LiteralData(m, values)), {0x3B}});
}

TEST_F(PictureTest, NameWithoutDotGetsGifExtension) {
  const Bytes file = testing::SimplePicture(1, 1, {9});
  Write("TITLE.GIF", file);
  LoadPicture(platform(), "TITLE", 0);
  EXPECT_EQ(Pixel(0, 0), 9);

  // Without this the 9 left by the first load would satisfy the check on the second.
  platform().ClearScreen();
  Write("vordix1.dat", file);
  // A decoy: if the extension were added despite the dot, this file would be opened and the pixel
  // would be 7.
  Write("vordix1.dat.GIF", testing::SimplePicture(1, 1, {7}));
  LoadPicture(platform(), "vordix1.dat", 0);
  EXPECT_EQ(Pixel(0, 0), 9) << "a name with a dot is opened as it is";
}

TEST_F(PictureTest, RefusedFilesWriteTheirMessageAndDrawNothing) {
  const Bytes good = testing::SimplePicture(2, 1, {5, 6});
  Bytes gif = good;
  gif[0] = 'G', gif[1] = 'I', gif[2] = 'F';
  Bytes zeros = good;
  // The first 16 bytes are cleared and the rest of the file is left as it was, so the verdict
  // rests on those bytes alone.
  std::fill(zeros.begin(), zeros.begin() + 16, 0);
  // A file that is empty, or whose first 16 bytes are zero (or the whole of it, when shorter), is
  // treated as absent. Other files that do not begin with the full signature get the second
  // message, so the two bytes "mg" are reported as the wrong format and not as missing.
  struct Case {
    const char* what;
    std::optional<Bytes> file;  // none: no file at all
    const char* message;
  } cases[] = {
      {"missing", std::nullopt, "File Not Found"},      {"empty", Bytes{}, "File Not Found"},
      {"first 16 bytes zero", zeros, "File Not Found"}, {"short and all zero", Bytes{0, 0, 0}, "File Not Found"},
      {"GIF signature", gif, "Not a GIF file."},        {"two bytes", Bytes{'m', 'g'}, "Not a GIF file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A message draws pixels and moves the cursor, so a shared game would carry one case's result
    // into the next.
    testing::TestGame fresh;
    fresh.platform().directory = dir_.path();
    // Removed first so that a case without a file cannot find the one an earlier case wrote.
    std::filesystem::remove(dir_.path() / "p.dat");
    if (c.file) Write("p.dat", *c.file);
    LoadPicture(fresh.platform(), "p.dat", 0);
    EXPECT_EQ(fresh.platform().screen, ScreenWithMessage(c.message));
    // The cursor starts on row 1 and the message moves it to row 2. Other tests use a row of 1 as
    // proof that nothing was printed.
    EXPECT_EQ(fresh.platform().cursorRow, 2);
    EXPECT_EQ(fresh.platform().palette, DefaultPalette());
    EXPECT_EQ(std::filesystem::exists(dir_.path() / "p.dat"), c.file.has_value()) << "the check makes no file";
  }
}

TEST_F(PictureTest, UnknownBlockTypeKeepsWhatWasDrawn) {
  // Below the first text row, where the message goes.
  Load(Concat({PictureHeader(testing::ColourRamp(8)),
               ImageBlock({0, 20, 1, 1}, 8, LiteralData(8, {200})),
               {0x99},
               ImageBlock({1, 20, 1, 1}, 8, LiteralData(8, {201}))}));
  EXPECT_EQ(Pixel(0, 20), 200);
  EXPECT_EQ(Pixel(1, 20), 0);
  EXPECT_EQ(platform().cursorRow, 2);
  // Once the one drawn pixel is blanked, the rest of the screen must equal a screen that holds
  // nothing but the message.
  platform().Pixel(0, 20) = 0;
  EXPECT_EQ(platform().screen, ScreenWithMessage("Unknown GIF extension type."));
  // Entry 255 starts at index 765 and its first byte becomes 255 / 4 = 63, so the colours loaded
  // before the unknown block stay in force after it.
  EXPECT_EQ(platform().palette[3 * 255], 255 / 4);
}

TEST_F(PictureTest, ColourTablesLoadAsBytesDividedByFour) {
  // Global table entries 0 and 1; the second image brings a local table that
  // stays in force for the third.
  const Bytes global = {0, 3, 4, 255, 254, 128};
  // Four entries, 12 bytes, so both entries of the global table are overwritten.
  const Bytes local = {12, 13, 14, 200, 201, 202, 1, 2, 3, 4, 5, 6};
  Load(Concat({PictureHeader(global),
               ImageBlock({0, 0, 1, 1}, 2, LiteralData(2, {1})),
               ImageBlock({1, 0, 1, 1, false, local}, 2, LiteralData(2, {3})),
               ImageBlock({2, 0, 1, 1}, 2, LiteralData(2, {2})),
               {0x3B}}));
  // Division drops the remainder: 12, 13 and 14 become 3, 200 to 202 become 50, 1 to 3 become 0,
  // and 4 to 6 become 1.
  const std::vector<int> expected = {3, 3, 3, 50, 50, 50, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(std::vector<int>(platform().palette.begin(), platform().palette.begin() + 12), expected);
  // Index 12 is the first value of entry 4, just past the four entries of the local table.
  EXPECT_EQ(platform().palette[12], DefaultPalette()[12]) << "entries past the table are kept";
  EXPECT_EQ(Pixel(0, 0), 1);
  EXPECT_EQ(Pixel(1, 0), 3);
  EXPECT_EQ(Pixel(2, 0), 2);
}

TEST_F(PictureTest, FileWithoutColourTableKeepsThePalette) {
  // A uniform value in the whole palette makes a write to any entry visible, unless it writes 17
  // itself.
  platform().palette.fill(17);
  Load(Concat({PictureHeader(), ImageBlock({0, 0, 2, 1}, 2, LiteralData(2, {1, 2})), {0x3B}}));
  EXPECT_EQ(Pixel(1, 0), 2);
  EXPECT_TRUE(std::all_of(platform().palette.begin(), platform().palette.end(), [](int v) { return v == 17; }));
}

TEST_F(PictureTest, GlobalTableWithoutImageLeavesPaletteAndMode) {
  // The mode has to be off at the start, so a bare platform is used instead of the fixture's. The
  // first file has a table and a trailer but no image and leaves the mode off; the second has a
  // single pixel and turns it on.
  Platform fresh(std::make_unique<HeadlessBackend>());
  fresh.directory = dir_.path();
  Write("p.dat", Concat({PictureHeader(testing::ColourRamp(2, 40)), {0x3B}}));
  LoadPicture(fresh, "p.dat", 0);
  EXPECT_FALSE(fresh.graphicsMode);
  Write("p.dat", testing::SimplePicture(1, 1, {1}, 2));
  LoadPicture(fresh, "p.dat", 0);
  EXPECT_TRUE(fresh.graphicsMode) << "the first image sets the mode";
  EXPECT_EQ(fresh.Pixel(0, 0), 1);
}

TEST_F(PictureTest, ZeroBytesAndExtensionsOfAnyLabelAreSkipped) {
  // 300 bytes cannot fit in one sub-block, whose length byte stops at 255, so the skip has to
  // follow the chain of lengths.
  const Bytes comment = Concat({{0x21, 0xFE}, SubBlocks(Bytes(300, 'x'))});
  // One byte per sub-block gives three short links, under a label the decoder has no special
  // meaning for.
  const Bytes unknown = Concat({{0x21, 0x42}, SubBlocks({1, 2, 3}, 1)});
  // The block marks index 7 as transparent, and 7 is the image's first pixel. Finding 7 at (0, 0)
  // shows that it was drawn all the same.
  const Bytes control = {0x21, 0xF9, 4, 1, 0, 0, 7, 0};  // transparency is ignored
  Load(Concat({PictureHeader(testing::ColourRamp(8)),
               {0, 0},
               comment,
               {0},
               unknown,
               control,
               ImageBlock({0, 0, 3, 1}, 8, LiteralData(8, {7, 8, 9})),
               {0, 0, 0x3B}}));
  EXPECT_EQ(Pixel(0, 0), 7);
  EXPECT_EQ(Pixel(2, 0), 9);
  EXPECT_EQ(platform().cursorRow, 1);
}

TEST_F(PictureTest, ImagesSitAtTheirOwnPlaceClippedWithoutWrapping) {
  Load(Concat({PictureHeader(testing::ColourRamp(8)),
               ImageBlock({317, 10, 6, 2}, 8, LiteralData(8, Sequence(12, 256))),
               ImageBlock({-2, -1, 3, 3}, 8, LiteralData(8, {20, 21, 22, 23, 24, 25, 26, 27, 28})),
               ImageBlock({5, 198, 2, 4}, 8, LiteralData(8, {30, 31, 32, 33, 34, 35, 36, 37})),
               {0x3B}}));
  // The first image covers columns 317 to 322, of which three are on the screen. Its rows hold 0
  // to 5 and 6 to 11, so column 319 shows 2 and then 8; a wrapped row would leave 3 at (0, 11).
  EXPECT_EQ(Pixel(317, 10), 0 + 0);
  EXPECT_EQ(Pixel(319, 10), 2);
  EXPECT_EQ(Pixel(0, 11), 0) << "no wrap onto the next row";
  EXPECT_EQ(Pixel(319, 11), 8);
  // Two columns and one row of this image lie off the screen. The pixel at (0, 0) is therefore
  // column 2 of row 1, 20 + 1 * 3 + 2 = 25, and the one below it is 28.
  EXPECT_EQ(Pixel(0, 0), 25);
  EXPECT_EQ(Pixel(0, 1), 28);
  EXPECT_EQ(Pixel(1, 0), 0);
  // Rows 198 and 199 are visible, and the second row of this image holds 32 and 33. The values 34
  // to 37 fall below the screen and must vanish.
  EXPECT_EQ(Pixel(6, 199), 33);
  EXPECT_EQ(Pixel(5, 0), 0) << "nothing below the screen comes back at the top";
}

TEST_F(PictureTest, WidthOfZeroOrLessNeverEndsTheRow) {
  // The numbers are signed: 65535 is -1. x never comes back to left + width.
  for (int width : {0, 65535, 32768}) {
    SCOPED_TRACE(width);
    platform().ClearScreen();
    // The left edge is stored as 65531 and read as -5. Value 5 thus lands at x = 0 and value 324,
    // stored as 68, at x = 319; the rest of the 400 run off to the right, and row 8 stays blank.
    Load(Picture({-5 & 0xFFFF, 7, width, 3}, Sequence(400, 256)));
    EXPECT_EQ(Pixel(0, 7), 5);
    EXPECT_EQ(Pixel(319, 7), 324 % 256);
    EXPECT_EQ(Pixel(0, 8), 0);
  }
}

// Offset of the first image descriptor (after its separator) in a file.
std::size_t FirstImage(const Bytes& f) {
  // The signature and screen descriptor take 13 bytes. If the top flag bit is set, a table of 3 *
  // 2^(n + 1) bytes follows, n being the low three bits: n = 7 gives 768 bytes, and the blocks
  // start at 781.
  std::size_t at = 13 + ((f[10] & 0x80) ? 3u << ((f[10] & 7) + 1) : 0u);
  // Steps over the extension's two lead bytes and then its sub-blocks, length by length, up to the
  // zero byte. The bounds are not checked, so the file must be whole and have an image straight
  // after its extensions.
  while (f[at] == 0x21) {
    at += 2;
    while (f[at] != 0) at += f[at] + 1u;
    ++at;
  }
  return at + 1;
}

TEST_F(PictureTest, PictureLooksTheSameWhereverItIsPlaced) {
  const std::filesystem::path suite = std::filesystem::path(VORDIX_TEST_DATA_DIR) / "gif-suite";
  Bytes title = testing::ReadBytesOf(std::filesystem::path(VORDIX_BUILD_DATA_DIR) / "vordix1.dat");
  for (Bytes file :
       {testing::ReadBytesOf(suite / "4095-codes.gif"), testing::ReadBytesOf(suite / "interlace.gif"), title}) {
    file[0] = 'm', file[1] = 'g', file[2] = 'f';
    const std::size_t at = FirstImage(file);
    const int width = file[at + 4] | (file[at + 5] << 8), height = file[at + 6] | (file[at + 7] << 8);
    platform().ClearScreen();
    Load(file);
    // The unmoved screen is the reference, indexed below by image coordinates. This holds only for
    // a picture that sits at (0, 0) and is no larger than 320 x 200.
    const auto whole = platform().screen;
    // These offsets push the picture across the left, right, top and bottom edges, some of them
    // across two at once.
    for (const auto& [dx, dy] : {std::pair{250, 150}, {-37, -61}, {300, 5}, {-90, 120}, {5, -95}, {0, 50}, {0, -50}}) {
      SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
      Bytes moved = file;
      // Negative offsets are stored in two's complement, low byte first: -37 becomes 0xFFDB,
      // written as DB FF.
      moved[at] = static_cast<std::uint8_t>(dx & 0xFF), moved[at + 1] = static_cast<std::uint8_t>((dx >> 8) & 0xFF);
      moved[at + 2] = static_cast<std::uint8_t>(dy & 0xFF), moved[at + 3] = static_cast<std::uint8_t>((dy >> 8) & 0xFF);
      platform().ClearScreen();
      Load(moved);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const int sx = x - dx, sy = y - dy;
          const bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
          // Pixels outside the moved picture must be 0, so a row that wraps round an edge fails
          // here as surely as a wrong colour does.
          ASSERT_EQ(Pixel(x, y), inside ? whole[sy * 320 + sx] : 0) << x << ", " << y;
        }
      }
    }
  }
}

// Rows of an interlaced image in the order they are stored: every 8th from
// the top, every 8th from the 4th, every 4th from the 2nd, every 2nd from the
// 1st; a pass with no row in the image is left out.
std::vector<int> StoredRowOrder(int height) {
  std::vector<int> order;
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    // A pass whose first row is at or beyond the height adds nothing. A height of 3 skips the
    // second pass and gives 0, 2, 1.
    for (int row = starts[pass]; row < height; row += steps[pass]) order.push_back(row);
  }
  return order;
}

TEST_F(PictureTest, InterlacedRowsComeInFourPasses) {
  EXPECT_EQ(StoredRowOrder(8), (std::vector<int>{0, 4, 2, 6, 1, 3, 5, 7}));
  // With the top at 195 just five rows are visible. Rows that fall below the screen must still use
  // up their data, or later passes would show the wrong values.
  for (int top : {0, 10, 195}) {
    for (int height = 1; height <= 17; ++height) {
      SCOPED_TRACE("top " + std::to_string(top) + " height " + std::to_string(height));
      platform().ClearScreen();
      std::vector<int> values(height * 2);
      for (int i = 0; i < height * 2; ++i) values[i] = 1 + i / 2;  // row i/2 of the file
      Load(Picture({40, top, 2, height, true}, values));
      const std::vector<int> order = StoredRowOrder(height);
      for (int k = 0; k < height; ++k) {
        const int y = top + order[k];
        if (y < 200) { EXPECT_EQ(Pixel(41, y), k + 1) << "screen row " << y; }
      }
      // The largest step between rows is 8, so a pass that ran one row too far would leave its
      // mark within these 8 rows.
      for (int y = top + height; y < std::min(top + height + 8, 200); ++y) EXPECT_EQ(Pixel(40, y), 0) << y;
    }
  }
}

TEST_F(PictureTest, EveryCodeSizeFromOneToEight) {
  // Long enough to fill the table: the code width grows to 12 bits and stays.
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE("m = " + std::to_string(m));
    platform().ClearScreen();
    // After the first literal each further one adds a table entry until the table is full, so 4800
    // literals fill it even at m = 1, where the first free code is 4. The modulo keeps them below
    // the clear code.
    const std::vector<int> values = Sequence(320 * 15, 1 << m);
    CodeStream codes(m);
    codes.Clear().Literals(values).End();
    // Confirms that the stream really fills the table; otherwise the picture could match without
    // the widest codes being tested.
    EXPECT_EQ(codes.next(), 4096);
    Load(Concat({PictureHeader(testing::ColourRamp(std::max(m, 1))),
                 ImageBlock({0, 0, 320, 15}, m, SubBlocks(codes.bytes())),
                 {0x3B}}));
    for (int i = 0; i < 320 * 15; i += 37) ASSERT_EQ(Pixel(i % 320, i / 320), values[i]) << i;
    EXPECT_EQ(Pixel(319, 14), values.back());
  }
}

TEST_F(PictureTest, CodesWidenAtThePowersOfTwo) {
  // m = 8: codes start 9 bits wide and are 10 bits wide once N reaches 512.
  CodeStream codes(8);
  // With m = 8, 256 clears, 257 ends and 258 is the first free code. The first code after a clear
  // makes no entry, so 254 literals make 253 entries and the next free code is 258 + 253 = 511.
  codes.Clear();
  for (int i = 0; i < 254; ++i) codes.Code(i % 256);
  EXPECT_EQ(codes.next(), 511);
  codes.Code(1);
  EXPECT_EQ(codes.next(), 512);
  // Entry 258 + k holds k and k + 1, hence 42 and 43 for 300. The code would fit in 9 bits but is
  // written in 10, so a decoder that widens one code early or late reads wrong bits from here on.
  codes.Code(300).Code(2).End();  // entry 300 holds 42 43
  Load(
      Concat({PictureHeader(testing::ColourRamp(8)), ImageBlock({0, 0, 320, 1}, 8, SubBlocks(codes.bytes())), {0x3B}}));
  EXPECT_EQ(Pixel(253, 0), 253);
  EXPECT_EQ(Pixel(254, 0), 1);
  EXPECT_EQ(Pixel(255, 0), 42);
  EXPECT_EQ(Pixel(256, 0), 43);
  EXPECT_EQ(Pixel(257, 0), 2);
}

TEST_F(PictureTest, TableStringsAndTheCodeJustMade) {
  // After the clear code: 1, then code 258 (the next free code): 1 1; then
  // 259 = 1 1 1 (258 plus the first of 258); then 258 again.
  CodeStream codes(8);
  // The strings have lengths 1, 2, 3 and 2, which makes the eight pixels checked below; the ninth
  // must stay blank.
  codes.Clear().Code(1).Code(258).Code(259).Code(258).End();
  Load(Concat({PictureHeader(testing::ColourRamp(8)), ImageBlock({0, 0, 20, 1}, 8, SubBlocks(codes.bytes())), {0x3B}}));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(x, 0), 1) << x;
  EXPECT_EQ(Pixel(8, 0), 0);
}

TEST_F(PictureTest, ClearCodeRestartsTheTable) {
  CodeStream codes(2);
  // With m = 2 the first free code is 6. Before the clears entry 6 holds 1 2; after them,
  // following a 3, it is the code being made and means 3 3. A table that was not restarted would
  // draw 1 2 instead. The doubled clear must do no more than a single one.
  codes.Clear().Literals({1, 2, 3, 1, 2}).Clear().Clear().Code(3).Code(6).End();
  Load(Concat({PictureHeader(testing::ColourRamp(2)), ImageBlock({0, 0, 10, 1}, 2, SubBlocks(codes.bytes())), {0x3B}}));
  const int expected[10] = {1, 2, 3, 1, 2, 3, 3, 3, 0, 0};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Pixel(x, 0), expected[x]) << x;
}

TEST_F(PictureTest, CodeAboveTheNextFreeCodeEndsThePictureSilently) {
  CodeStream codes(8);
  codes.Clear().Literals({4, 5});
  // After 4 and 5 the next free code is 259, so this writes 260, which is neither in the table nor
  // the one being made.
  codes.Code(codes.next() + 1).Literals({6, 7}).End();
  Load(Concat({PictureHeader(testing::ColourRamp(8)),
               ImageBlock({0, 0, 4, 1}, 8, SubBlocks(codes.bytes())),
               ImageBlock({0, 1, 1, 1}, 8, LiteralData(8, {9})),
               {0x3B}}));
  EXPECT_EQ(Pixel(1, 0), 5);
  EXPECT_EQ(Pixel(2, 0), 0);
  EXPECT_EQ(Pixel(0, 1), 0) << "later images are not read";
  EXPECT_EQ(platform().cursorRow, 1);
}

TEST_F(PictureTest, MissingEndCodeEndsTheProgram) {
  CodeStream codes(8);
  codes.Clear().Literals({4, 5, 6});
  Write("p.dat",
        Concat({PictureHeader(testing::ColourRamp(8)), ImageBlock({0, 0, 4, 1}, 8, SubBlocks(codes.bytes())), {0x3B}}));
  // A plain try block is used so that the message and status can be checked, and after it the
  // pixels drawn before the throw.
  try {
    LoadPicture(platform(), "p.dat", 0);
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.message, "Illegal function call");
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_EQ(Pixel(2, 0), 6) << "what was drawn stays";
}

TEST_F(PictureTest, FileEndingInsideTheDataStopsQuietly) {
  CodeStream codes(8);
  codes.Clear().Literals({4, 5, 6, 7, 8});
  // The closing empty sub-block is left off, so the data runs into the end of the file. That is a
  // quiet stop, unlike the empty sub-block in the test above, which ends the program.
  const Bytes data = SubBlocks(codes.bytes(), 255, false);
  // The cut goes from no data at all to the whole of it, so the file ends at each byte in turn. A
  // ProgramEnd from any of these loads would fail the test.
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    Load(Concat({PictureHeader(testing::ColourRamp(8)),
                 ImageBlock({0, 0, 5, 1}, 8, Bytes(data.begin(), data.begin() + static_cast<long>(cut)))}));
  }
  // The last turn loads the whole data, so the fifth value must be on the screen.
  EXPECT_EQ(Pixel(4, 0), 8);
  EXPECT_EQ(platform().cursorRow, 1);
}

TEST_F(PictureTest, CodeSizesTheTablesCannotHoldEndThePicture) {
  // Size 12 would put the clear code at 4096, one past the last code a 12-bit table has. From 31
  // on, 1 << m does not even fit a signed 32-bit number.
  for (int m : {12, 13, 31, 32, 255}) {
    SCOPED_TRACE(m);
    platform().ClearScreen();
    const Bytes data = SubBlocks({0xFF, 0xFF, 0x00, 0x01, 0x02, 0x03});
    Load(Concat({PictureHeader(testing::ColourRamp(2, 60)),
                 ImageBlock({0, 0, 4, 1}, m, data),
                 ImageBlock({0, 1, 1, 1}, 2, LiteralData(2, {3})),
                 {0x3B}}));
    EXPECT_TRUE(std::all_of(platform().screen.begin(), platform().screen.end(), [](int v) { return v == 0; }));
    // The file does carry a colour table, so the size has to be rejected before the palette is
    // touched.
    EXPECT_EQ(platform().palette, DefaultPalette());
  }
  // The largest that fits: clear code 2048, literals up to 2047 (drawn by
  // their low byte).
  CodeStream codes(11);
  // Codes are 12 bits wide from the start here, the widest there is. The first value, 300, leaves
  // 44 in its pixel.
  codes.Clear().Literals({300, 2047}).End();
  Load(Concat({PictureHeader(), ImageBlock({0, 0, 2, 1}, 11, SubBlocks(codes.bytes())), {0x3B}}));
  EXPECT_EQ(Pixel(0, 0), 300 % 256);
  EXPECT_EQ(Pixel(1, 0), 255);
}

TEST_F(PictureTest, TableLoopingOnItselfEndsThePicture) {
  // After a clear code an undefined code (300) becomes the previous code, so
  // entry 258 points at 300; entry 300 is then made to point at 258.
  CodeStream codes(8);
  // Code 0 makes entry 258 from the previous code, 300, which has no entry yet. The loop of 7s
  // then makes entries 259 to 298.
  codes.Clear().Code(300).Code(0);
  while (codes.next() < 299) codes.Code(7);
  // Code 258 makes entry 299 and code 5 makes entry 300 with 258 as its prefix. That closes the
  // ring 300, 258, 300.
  codes.Code(258).Code(5);
  ASSERT_EQ(codes.next(), 301);
  // Following the prefixes of 300 never reaches a literal, so the decoder has to notice and stop.
  // The 9s after it show whether it carried on.
  codes.Code(300).Literals({9, 9, 9}).End();
  Load(
      Concat({PictureHeader(testing::ColourRamp(8)), ImageBlock({0, 0, 100, 1}, 8, SubBlocks(codes.bytes())), {0x3B}}));
  EXPECT_EQ(Pixel(0, 0), 300 % 256) << "an undefined code after a clear code is drawn as it is";
  EXPECT_EQ(Pixel(1, 0), 0);
  const int drawn = static_cast<int>(std::count(platform().screen.begin(), platform().screen.begin() + 100, 9));
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(platform().cursorRow, 1);
}

TEST_F(PictureTest, EndCodeDropsTheRestOfItsSubBlock) {
  // The end code sits in the first sub-block; the second is read as blocks:
  // its length byte 0x2C starts an image.
  CodeStream codes(2);
  codes.Clear().Literals({1, 2}).End();
  Bytes data = codes.bytes();
  const Bytes second = ImageBlock({3, 0, 1, 1}, 2, LiteralData(2, {3}));
  // If block reading resumed right after the end code it would meet this byte and stop at an
  // unknown block type, and the second image would be missing.
  data.push_back(0xAB);  // left over after the end code
  Load(Concat({PictureHeader(testing::ColourRamp(2)),
               ImageBlock({0, 0, 2, 1}, 2, SubBlocks(data, 255, false)),
               second,
               {0x3B}}));
  EXPECT_EQ(Pixel(1, 0), 2);
  EXPECT_EQ(Pixel(3, 0), 3);
}

// A frame starts where the code after a clear code is drawn at (0, 0); every
// frame after the first waits for the clock.
Bytes TwoFrames() {
  const Bytes frame = ImageBlock({0, 0, 1, 1}, 2, LiteralData(2, {1}));
  return Concat({PictureHeader(testing::ColourRamp(2)), frame, frame, {0x3B}});
}

// Random code streams (literals, strings of the table, the code just being
// made, clear codes, a table kept full) against a model of the table kept
// here, cut into sub-blocks of every awkward size, so that codes straddle
// the sub-blocks at every bit and the fast paths meet their edges: images
// as wide as the screen (drawn straight into it) and narrower ones.
TEST_F(PictureTest, RandomCodeStreamsDrawWhatTheTableHolds) {
  // A fixed seed repeats the same streams on each run, so a failure can be reproduced.
  std::mt19937 random(2024);
  struct Shape {
    testing::ImagePlace place;
    int m;
  };
  const Shape shapes[] = {{{0, 0, 320, 200}, 8}, {{0, 37, 320, 100}, 8}, {{7, 3, 101, 150}, 8}, {{0, 0, 320, 200}, 3}};
  for (const Shape& shape : shapes) {
    // Sizes 1 and 2 split codes of 9 to 12 bits across sub-blocks, 7 to 9 lie around eight bytes,
    // and 255 is the longest a length byte can state.
    for (std::size_t blockSize : {1u, 2u, 7u, 8u, 9u, 254u, 255u}) {
      SCOPED_TRACE("width " + std::to_string(shape.place.width) + ", m " + std::to_string(shape.m) +
                   ", sub-blocks of " + std::to_string(blockSize));
      const int m = shape.m;
      const int clear = 1 << m;
      const std::size_t pixels = static_cast<std::size_t>(shape.place.width) * shape.place.height;
      testing::CodeStream codes(m);
      // Maps a code to its string. The clear and end codes get empty strings as placeholders, so
      // table.size() is always the next free code.
      std::vector<std::vector<std::uint8_t>> table;
      const auto restart = [&] {
        table.assign(static_cast<std::size_t>(clear + 2), {});
        for (int v = 0; v < clear; ++v) table[static_cast<std::size_t>(v)] = {static_cast<std::uint8_t>(v)};
      };
      restart();
      codes.Clear();
      std::vector<std::uint8_t> expected;
      // -1 means that a clear code came last: the next code must be a literal and makes no entry.
      int previous = -1;
      while (expected.size() < pixels) {
        int code = 0;
        const int roll = static_cast<int>(random() % 100);
        // The second condition makes clears rarer than one in a hundred, which gives the table
        // time to fill and stay full.
        if (roll == 0 && expected.size() % 7 == 0) {
          codes.Clear();
          restart();
          previous = -1;
          continue;
        }
        if (previous < 0 || roll < 40) {
          code = static_cast<int>(random() % static_cast<unsigned>(clear));
        } else if (roll < 50 && static_cast<int>(table.size()) < 4096) {
          code = static_cast<int>(table.size());  // the code being made
        } else {
          // Picks a string made since the last clear. While there are none the range is raised to
          // 1 to avoid a modulo by zero; the pick then equals table.size(), and the next line
          // swaps it for a literal.
          code = clear + 2 + static_cast<int>(random() % std::max<std::size_t>(1, table.size() - clear - 2));
          if (code >= static_cast<int>(table.size())) code = static_cast<int>(random() % static_cast<unsigned>(clear));
        }
        std::vector<std::uint8_t> string;
        // The code being made stands for the previous string plus its own first value: after 5 9
        // it means 5 9 5.
        if (code == static_cast<int>(table.size())) {
          string = table[static_cast<std::size_t>(previous)];
          string.push_back(string.front());
        } else {
          string = table[static_cast<std::size_t>(code)];
        }
        // Done after the string is known, because the new entry is the previous string plus the
        // first value of this one. At 4096 entries the table stops growing but its codes stay
        // usable.
        if (previous >= 0 && table.size() < 4096) {
          std::vector<std::uint8_t> made = table[static_cast<std::size_t>(previous)];
          made.push_back(string.front());
          table.push_back(std::move(made));
        }
        codes.Code(code);
        expected.insert(expected.end(), string.begin(), string.end());
        previous = code;
      }
      codes.End();
      // What the last string holds beyond the image goes on below it, as
      // rows past the image's height are drawn where they fall.
      platform().screen.fill(0);
      Load(Concat({PictureHeader(testing::ColourRamp(m)),
                   ImageBlock(shape.place, m, SubBlocks(codes.bytes(), blockSize)),
                   {0x3B}}));
      int wrong = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const int ix = x - shape.place.left;
          const int iy = y - shape.place.top;
          // For a pixel left of or above the image this wraps to a huge number. The test below
          // checks the signs of ix and iy first, so it is never used as an index.
          const std::size_t at =
              static_cast<std::size_t>(iy) * static_cast<std::size_t>(shape.place.width) + static_cast<std::size_t>(ix);
          const bool drawn = ix >= 0 && iy >= 0 && ix < shape.place.width && at < expected.size();
          const int want = drawn ? expected[at] : 0;
          // At most three pixels are reported per picture; the assertion after the loops then
          // stops the test, instead of thousands of failures being listed.
          if (Pixel(x, y) != want && ++wrong <= 3)
            ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << Pixel(x, y) << " for " << want;
        }
      }
      ASSERT_EQ(wrong, 0);
    }
  }
}

TEST_F(PictureTest, LaterFramesWaitForTheClock) {
  Load(testing::SimplePicture(1, 1, {1}, 2));
  EXPECT_EQ(backend().clockReads, 0) << "the first frame goes on at once";
  // The first load left the count at 0, and the first of these two frames does not wait either, so
  // both readings belong to the second frame.
  Load(TwoFrames());
  EXPECT_EQ(backend().clockReads, 2) << "delay 0: until the clock next changes";
  backend().clockReads = 0;
  Load(TwoFrames(), 1.0f);
  EXPECT_GE(backend().clockReads, 19);
  EXPECT_LE(backend().clockReads, 21);
}

// A clock that stands still, or runs back past midnight.
class FixedClock : public HeadlessBackend {
 public:
  explicit FixedClock(std::vector<float> readings) : readings_(std::move(readings)) {}
  float SecondsSinceMidnight(Platform&) override {
    ++clockReads;
    // The last reading repeats for ever, so a single reading makes a clock that stands still. The
    // list must not be empty, as size() - 1 would wrap round.
    const float value = readings_[std::min<std::size_t>(next_, readings_.size() - 1)];
    ++next_;
    return value;
  }

 private:
  std::vector<float> readings_;
  std::size_t next_ = 0;
};

TEST_F(PictureTest, FrameWaitNeverHangs) {
  // The first clock never moves. The second stands still for one reading and then drops to 0, as a
  // clock does when it passes 86400 seconds.
  for (const auto& readings : {std::vector<float>{86399.9f}, std::vector<float>{86399.9f, 86399.9f, 0.0f}}) {
    auto backend = std::make_unique<FixedClock>(readings);
    // Ownership moves into the platform on the next line, so this pointer is kept for reading the
    // count; it is valid as long as that platform lives.
    FixedClock* clock = backend.get();
    Platform stuck(std::move(backend));
    stuck.directory = dir_.path();
    Write("p.dat", TwoFrames());
    LoadPicture(stuck, "p.dat", 0);
    EXPECT_EQ(stuck.Pixel(0, 0), 1);
    // One reading starts the wait, one shows no change, and the third is lower than the start. For
    // the stopped clock the test asks only that the load returns.
    if (readings.size() > 1) { EXPECT_EQ(clock->clockReads, 3) << "midnight ends the wait"; }
  }
}

}  // namespace
}  // namespace vordix
