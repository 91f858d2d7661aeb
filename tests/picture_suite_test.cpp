// The third-party GIF test suite (see data/gif-suite/NOTE.md), run through
// the game's decoder: each file with its signature swapped to "mgf", every
// pixel of each image that lies on the screen compared with the expected
// frame, colours divided by 4. Where the suite's expectation and the game's
// decoder differ, the decoder's own rules win; the table says why.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "picture/load_picture.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::Bytes;

// Supplies a case's picture (name.gif), its description (name.conf) and the raw pixel file that
// the description names.
const std::filesystem::path kSuite = std::filesystem::path(VORDIX_TEST_DATA_DIR) / "gif-suite";

// Selects which checks the test makes after decoding. kMatches and kFatal also demand that at
// least one pixel was compared, so a case cannot pass with nothing checked.
enum class Outcome {
  kMatches,       // every compared pixel has the expected colour
  kFatal,         // "Illegal function call", the pixels drawn before it match
  kNothingDrawn,  // the screen stays blank
  kDiffers,       // the decoder's rules give another picture (see `why`)
};

struct SuiteCase {
  const char* name;
  Outcome outcome;
  // Read for kDiffers alone. A 0 there means that no compared pixel differs, or that none could be
  // compared; the case then still has to draw something.
  int wrong;        // kDiffers: how many compared pixels differ
  const char* why;  // where the decoder's rules and the suite differ
};

// name=value lines of the .conf file, keyed "section.name".
std::map<std::string, std::string> ReadConf(const std::string& name) {
  // A missing file gives an empty map. Compare then finds no frame and compares nothing, which
  // fails the cases that need compared pixels.
  std::map<std::string, std::string> conf;
  std::ifstream in(kSuite / (name + ".conf"));
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // For "[config]" the bracket is found at 7, so 6 characters are taken from position 1, and a
      // following "width = 2" is stored as "config.width".
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // The separator includes both spaces, so the value begins three characters on. Lines without
    // it are ignored.
    const auto eq = line.find(" = ");
    if (eq != std::string::npos) conf[section + "." + line.substr(0, eq)] = line.substr(eq + 3);
  }
  return conf;
}

struct Rect {
  int left, top, width, height;
};

// The image rectangles of a GIF file, in file order, as the suite means them
// (unsigned). The decoder takes the numbers as signed, which changes nothing
// for the 65535-wide and -high cases: their rows start at the left edge.
std::vector<Rect> ImageRects(const Bytes& f) {
  std::vector<Rect> rects;
  // Numbers are stored low byte first: 0x40 0x01 is 320.
  auto u16 = [&](std::size_t at) { return f[at] | (f[at + 1] << 8); };
  std::size_t at = 13;
  if (f.size() < at) return rects;
  // The low three bits n give 2^(n + 1) colours of three bytes: n = 1 means 4 colours, 12 bytes.
  if (f[10] & 0x80) at += 3u << ((f[10] & 7) + 1);
  // Goes from length byte to length byte and leaves the position just after the closing zero. In a
  // file that is cut short the position can pass the end, which also ends the outer loop.
  auto skipSubBlocks = [&] {
    while (at < f.size() && f[at] != 0) at += f[at] + 1u;
    ++at;
  };
  while (at < f.size()) {
    const int type = f[at++];
    if (type == 0x21) {
      // Passes over the label; an extension is skipped whatever its kind.
      ++at;
      skipSubBlocks();
    } else if (type == 0x2C && at + 9 <= f.size()) {
      // The descriptor holds left, top, width and height in its first eight bytes and the flags in
      // the ninth, which says whether a local table comes before the image data.
      rects.push_back({u16(at), u16(at + 2), u16(at + 4), u16(at + 6)});
      const int flags = f[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      ++at;  // minimum code size
      skipSubBlocks();
    } else if (type != 0) {
      // Zero bytes between blocks are passed over. The trailer, an unknown type, or a descriptor
      // with fewer than nine bytes left ends the list.
      break;
    }
  }
  return rects;
}

struct Comparison {
  int compared = 0;
  int wrong = 0;
  std::string first;
};

// Looks up the expected colours of a still picture and checks the finished screen against them
// inside each image rectangle. Where rectangles overlap, a shared pixel is counted once for each
// of them.
Comparison Compare(const Platform& platform, const std::string& name, const Bytes& file) {
  Comparison result;
  const auto conf = ReadConf(name);
  const std::string frame = conf.count("config.frames") ? conf.at("config.frames") : "";
  // With no frame, or with several separated by commas, there is no single picture to compare
  // with, and the result keeps compared at 0.
  if (frame.empty() || frame.find(',') != std::string::npos) return result;
  const int width = std::stoi(conf.at("config.width")), height = std::stoi(conf.at("config.height"));
  const Bytes rgba = testing::ReadBytesOf(kSuite / conf.at(frame + ".pixels"));
  for (const Rect& r : ImageRects(file)) {
    // The rows and columns are limited to what the image, the 320 x 200 screen and the suite's own
    // canvas share, so a 65535-wide image is walked only as far as the narrower of the last two.
    for (int y = std::max(r.top, 0); y < std::min({r.top + r.height, 200, height}); ++y) {
      for (int x = std::max(r.left, 0); x < std::min({r.left + r.width, 320, width}); ++x) {
        // The pixel file is stored row by row with four bytes a pixel. The fourth is not compared.
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        if (at + 4 > rgba.size()) continue;
        const int index = platform.Pixel(x, y);
        ++result.compared;
        for (int c = 0; c < 3; ++c) {
          // The palette holds table bytes divided by 4, so the expected byte is divided in the
          // same way.
          if (platform.palette[3 * index + c] != rgba[at + c] / 4) {
            // The count is tested before it goes up, so the place of the first wrong pixel is the
            // one kept. The break makes a pixel count once, even if several of its colour parts
            // differ.
            if (result.wrong++ == 0) result.first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            break;
          }
        }
      }
    }
  }
  return result;
}

// The reason is printed when a check tied to the decoder's own rules fails, so it is left empty
// for kMatches. A kMatches or kFatal row needs a .conf that names exactly one frame, since
// otherwise nothing is compared and the row fails.
const SuiteCase kCases[] = {
    {"depth1", Outcome::kMatches, 0, ""},
    {"depth2", Outcome::kMatches, 0, ""},
    {"depth3", Outcome::kMatches, 0, ""},
    {"depth4", Outcome::kMatches, 0, ""},
    {"depth5", Outcome::kMatches, 0, ""},
    {"depth6", Outcome::kMatches, 0, ""},
    {"depth7", Outcome::kMatches, 0, ""},
    {"depth8", Outcome::kMatches, 0, ""},
    {"four-colors", Outcome::kMatches, 0, ""},
    {"local-color-table", Outcome::kMatches, 0, ""},
    {"no-global-color-table", Outcome::kMatches, 0, ""},
    {"invalid-background", Outcome::kMatches, 0, ""},
    {"all-reds", Outcome::kMatches, 0, ""},
    {"all-greens", Outcome::kMatches, 0, ""},
    {"all-blues", Outcome::kMatches, 0, ""},
    {"interlace", Outcome::kMatches, 0, ""},
    {"image-inside-bg", Outcome::kMatches, 0, ""},
    {"image-overlap-bg", Outcome::kMatches, 0, ""},
    {"images-combine", Outcome::kMatches, 0, ""},
    {"images-overlap", Outcome::kMatches, 0, ""},
    {"missing-pixels", Outcome::kMatches, 0, ""},
    {"extra-pixels", Outcome::kMatches, 0, ""},
    {"extra-data", Outcome::kMatches, 0, ""},
    {"no-clear", Outcome::kMatches, 0, ""},
    {"many-clears", Outcome::kMatches, 0, ""},
    {"double-clears", Outcome::kMatches, 0, ""},
    {"4095-codes-clear", Outcome::kMatches, 0, ""},
    {"4095-codes", Outcome::kMatches, 0, ""},
    {"255-codes", Outcome::kMatches, 0, ""},
    {"large-codes", Outcome::kMatches, 0, ""},
    {"max-codes", Outcome::kMatches, 0, ""},
    {"max-width", Outcome::kMatches, 0, ""},
    {"max-height", Outcome::kMatches, 0, ""},
    {"invalid-transparent", Outcome::kMatches, 0, ""},
    {"disabled-transparent", Outcome::kMatches, 0, ""},
    {"unset-transparent", Outcome::kMatches, 0, ""},
    {"loop-infinite", Outcome::kMatches, 0, ""},
    {"loop-once", Outcome::kMatches, 0, ""},
    {"loop-max", Outcome::kMatches, 0, ""},
    {"loop-buffer", Outcome::kMatches, 0, ""},
    {"loop-buffer_max", Outcome::kMatches, 0, ""},
    {"loop-animexts", Outcome::kMatches, 0, ""},
    {"comment", Outcome::kMatches, 0, ""},
    {"large-comment", Outcome::kMatches, 0, ""},
    {"nul-comment", Outcome::kMatches, 0, ""},
    {"invalid-ascii-comment", Outcome::kMatches, 0, ""},
    {"invalid-utf8-comment", Outcome::kMatches, 0, ""},
    {"xmp-data", Outcome::kMatches, 0, ""},
    {"xmp-data-empty", Outcome::kMatches, 0, ""},
    {"icc-color-profile", Outcome::kMatches, 0, ""},
    {"icc-color-profile-empty", Outcome::kMatches, 0, ""},
    {"unknown-extension", Outcome::kMatches, 0, ""},
    {"unknown-application-extension", Outcome::kMatches, 0, ""},
    {"nul-application-extension", Outcome::kMatches, 0, ""},
    {"gif87a", Outcome::kMatches, 0, ""},
    {"no-eoi", Outcome::kFatal, 0, "no end code: the empty sub-block after the data ends the program"},
    {"no-clear-and-eoi", Outcome::kFatal, 0, "as no-eoi"},
    {"no-data", Outcome::kNothingDrawn, 0, "no image"},
    {"plain-text", Outcome::kNothingDrawn, 0, "the plain-text extension is skipped; there is no image"},
    {"max-size", Outcome::kNothingDrawn, 0, "no image"},
    {"zero-width", Outcome::kNothingDrawn, 0, "no image"},
    {"zero-height", Outcome::kNothingDrawn, 0, "no image"},
    {"zero-size", Outcome::kNothingDrawn, 0, "no image"},
    {"image-zero-width", Outcome::kNothingDrawn, 0,
     "the file ends after the descriptor: the trailer is read as a code size too large for the tables"},
    {"image-zero-height", Outcome::kNothingDrawn, 0, "as image-zero-width"},
    {"image-zero-size", Outcome::kNothingDrawn, 0, "the file ends inside the local colour table"},
    {"invalid-code", Outcome::kNothingDrawn, 0,
     "the first code is above the next free code: the picture ends silently"},
    {"overflow-codes", Outcome::kNothingDrawn, 0, "minimum code size 12: the tables cannot hold it"},
    {"overflow-codes-max", Outcome::kNothingDrawn, 0, "minimum code size 255"},
    {"transparent", Outcome::kDiffers, 1, "transparency is ignored: the transparent pixel is drawn in its colour"},
    {"high-color", Outcome::kDiffers, 768,
     "each of the four images loads its local table into palette entries 0 to 255, so only the last keeps its colours"},
    {"invalid-colors", Outcome::kDiffers, 0,
     "indices past the 2-entry table keep the colours the palette had; the suite expects a failure"},
    {"image-outside-bg", Outcome::kDiffers, 0, "the image is drawn at its own place, outside the suite's 2 x 2 screen"},
};

TEST(GifSuite, DecodesAsTheGameDoes) {
  testing::TempDir dir;
  for (const SuiteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes file = testing::ReadBytesOf(kSuite / (std::string(c.name) + ".gif"));
    // The three writes below need this many bytes.
    ASSERT_GE(file.size(), 3u);
    const Bytes original = file;
    // The decoder refuses the usual signature with a message, so the swap has to come before the
    // file is written.
    file[0] = 'm', file[1] = 'g', file[2] = 'f';
    testing::WriteBytes(dir.path() / "suite.dat", file);
    // A new game for each case starts with its own palette and a blank screen. Files that set few
    // or no colours would otherwise show those of the case before.
    testing::TestGame game;
    game.platform().directory = dir.path();
    std::string ended;
    // The end of the program is caught so that the pixels drawn up to that point can still be
    // compared.
    try {
      LoadPicture(game.platform(), "suite.dat", 0);
    } catch (const ProgramEnd& end) { ended = end.message; }
    const Comparison cmp = Compare(game.platform(), c.name, original);
    const bool blank =
        std::all_of(game.platform().screen.begin(), game.platform().screen.end(), [](int v) { return v == 0; });
    // Both the refusal messages and the unknown-block message move the cursor to row 2, so row 1
    // shows that the decoder accepted the file and met no block it had to report.
    EXPECT_EQ(game.platform().cursorRow, 1) << "no message";
    switch (c.outcome) {
      case Outcome::kMatches:
        EXPECT_EQ(ended, "");
        EXPECT_GT(cmp.compared, 0);
        EXPECT_EQ(cmp.wrong, 0) << "first at " << cmp.first;
        break;
      // The picture must be right up to the point where the data ran out, so the pixels are
      // checked as strictly as for a match.
      case Outcome::kFatal:
        EXPECT_EQ(ended, "Illegal function call") << c.why;
        EXPECT_GT(cmp.compared, 0);
        EXPECT_EQ(cmp.wrong, 0) << "first at " << cmp.first;
        break;
      case Outcome::kNothingDrawn:
        EXPECT_EQ(ended, "");
        EXPECT_TRUE(blank) << c.why;
        break;
      // The exact number of differing pixels is fixed, so a change that alters the departure from
      // the suite in either direction shows up.
      case Outcome::kDiffers:
        EXPECT_EQ(ended, "");
        EXPECT_FALSE(blank) << c.why;
        EXPECT_EQ(cmp.wrong, c.wrong) << c.why;
        break;
    }
  }
}

}  // namespace
}  // namespace vordix
