// The files the game ships: the title picture, the sprite sheet and the
// first high-score table, as the build makes them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "picture/load_picture.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

const std::filesystem::path kData = VORDIX_BUILD_DATA_DIR;

struct Block {
  const char* shows;
  int x1, y1, x2, y2;
  // Images are pasted again over their old place without being erased: a
  // black border as wide as the image's largest step hides the old one.
  int sides;  // columns at the left and right (sideways step)
  int top, bottom;
};

// Where the game cuts its sixteen images from the sheet. Ships step a pixel
// up or down and sideways by up to 3 (the player), or their speed rounded
// up; shots step a pixel up or down, the cruiser's also sideways; bonus items
// fall a pixel at a time.
const Block kBlocks[] = {
    {"the player", 0, 0, 14, 20, 3, 1, 1},  {"Escort", 0, 22, 14, 42, 1, 1, 1},
    {"Dest.", 16, 22, 30, 42, 2, 1, 1},     {"B.Ship", 32, 22, 46, 42, 2, 1, 1},
    {"Troop", 48, 22, 62, 42, 3, 1, 1},     {"Marauder", 64, 22, 78, 42, 3, 1, 1},
    {"B.Cruise", 47, 0, 63, 20, 2, 1, 1},   {"shot 1", 22, 0, 26, 4, 0, 1, 1},
    {"shot 2", 28, 0, 32, 4, 0, 1, 1},      {"shot 3", 34, 0, 38, 4, 0, 1, 1},
    {"shot 4", 40, 0, 44, 4, 1, 1, 1},      {"Heal", 22, 6, 31, 15, 0, 1, 0},
    {"Attack +", 33, 6, 42, 15, 0, 1, 0},   {"Fuel", 1, 44, 10, 53, 0, 1, 0},
    {"Next Lev", 12, 44, 21, 53, 0, 1, 0},  {"Shield", 23, 44, 32, 53, 0, 1, 0},
};

class GamePictures : public ::testing::Test {
 protected:
  GamePictures() { game_.platform().directory = kData; }
  Platform& Load(const char* name) {
    LoadPicture(game_.platform(), name, 0);
    EXPECT_EQ(game_.platform().cursorRow, 1) << name << " was refused";
    return game_.platform();
  }
  testing::TestGame game_;
};

std::vector<std::uint8_t> Cut(const Platform& p, const Block& b) {
  std::vector<std::uint8_t> pixels;
  for (int y = b.y1; y <= b.y2; ++y) {
    for (int x = b.x1; x <= b.x2; ++x) pixels.push_back(p.Pixel(x, y));
  }
  return pixels;
}

TEST_F(GamePictures, SheetHoldsSixteenDistinctImages) {
  const Platform& p = Load("vordix2.dat");
  std::set<std::vector<std::uint8_t>> seen;
  for (const Block& b : kBlocks) {
    const auto pixels = Cut(p, b);
    const auto drawn = std::count_if(pixels.begin(), pixels.end(), [](int v) { return v != 0; });
    EXPECT_GE(drawn * 10, static_cast<long>(pixels.size())) << b.shows << " is nearly empty";
    for (int y = b.y1; y <= b.y2; ++y) {
      for (int x = b.x1; x <= b.x2; ++x) {
        const bool border = x < b.x1 + b.sides || x > b.x2 - b.sides || y < b.y1 + b.top || y > b.y2 - b.bottom;
        if (border) {
          EXPECT_EQ(p.Pixel(x, y), 0) << b.shows << " would leave a trail at " << x << ", " << y;
        }
      }
    }
    EXPECT_TRUE(seen.insert(pixels).second) << b.shows << " repeats another image";
  }
  // Ships tell apart by their colours, not only their shapes.
  std::set<std::set<int>> palettes;
  for (int i = 0; i < 7; ++i) {
    const auto pixels = Cut(p, kBlocks[i]);
    EXPECT_TRUE(palettes.insert(std::set<int>(pixels.begin(), pixels.end())).second) << kBlocks[i].shows;
  }
}

TEST_F(GamePictures, SheetPaletteKeepsTheTextColoursClearOnBlack) {
  const Platform& p = Load("vordix2.dat");
  for (int colour : {7, 13, 14, 22, 42, 58, 64, 96, 255}) {
    const int r = p.palette[3 * colour], g = p.palette[3 * colour + 1], b = p.palette[3 * colour + 2];
    EXPECT_GE(std::max({r, g, b}), 32) << "colour " << colour;
    EXPECT_GE(r + g + b, 60) << "colour " << colour;
  }
  EXPECT_EQ(p.palette[3 * 255], 63);
  EXPECT_EQ(p.palette[3 * 255 + 1], 63);
  EXPECT_EQ(p.palette[3 * 255 + 2], 63);
  EXPECT_EQ(p.palette[0] + p.palette[1] + p.palette[2], 0) << "colour 0 is black";
}

TEST_F(GamePictures, TitleFillsTheScreen) {
  const Platform& p = Load("vordix1.dat");
  const std::set<int> colours(p.screen.begin(), p.screen.end());
  EXPECT_GE(colours.size(), 32u);
  for (int y : {0, 100, 199}) EXPECT_NE(std::count(&p.screen[y * 320], &p.screen[y * 320 + 320], 0), 320) << y;
}

TEST(FirstHighScores, TenNamesThenTenScoresBestFirst) {
  std::ifstream in(kData / "highscor.dat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  std::string all = text.str(), line;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 10; ++i) {
    const std::string& name = lines[i];
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_of(",\""), std::string::npos) << name;
    EXPECT_NE(name.front(), ' ');
    EXPECT_NE(name.back(), ' ');
  }
  int previous = 1 << 30;
  for (int i = 10; i < 20; ++i) {
    const std::string& score = lines[i];
    ASSERT_GE(score.size(), 3u);
    EXPECT_EQ(score.front(), ' ');
    EXPECT_EQ(score.back(), ' ');
    const std::string digits = score.substr(1, score.size() - 2);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << score;
    const int value = std::stoi(digits);
    EXPECT_LE(value, previous);
    previous = value;
  }
}

}  // namespace
}  // namespace vordix
