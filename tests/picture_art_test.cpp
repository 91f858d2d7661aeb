// The files the game ships: the title picture, the sprite sheet and the
// first high-score table, as the build makes them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "game/main_loop.h"
#include "picture/load_picture.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace vordix {
namespace {

const std::filesystem::path kData = VORDIX_BUILD_DATA_DIR;

struct Block {
  const char* shows;
  int x1, y1, x2, y2;
  // The game pastes a moving image again over its old place without erasing
  // it first, so the image must be black as far in from each side as it
  // moves between two pastes: `sides` columns on the left and on the right,
  // `ends` rows at the top and at the bottom.
  int sides, ends;
};

// Where the game cuts its sixteen images from the sheet. Ships move up to
// 3 pixels sideways and 1 up or down; shots climb or fall 1 pixel per paste,
// and the heavy shot (4) also steers 1 pixel sideways; bonus items fall 1.
const Block kBlocks[] = {
    {"the player", 0, 0, 14, 20, 3, 1}, {"Escort", 0, 22, 14, 42, 3, 1}, {"Dest.", 16, 22, 30, 42, 3, 1},
    {"B.Ship", 32, 22, 46, 42, 3, 1},   {"Troop", 48, 22, 62, 42, 3, 1}, {"Marauder", 64, 22, 78, 42, 3, 1},
    {"B.Cruise", 47, 0, 63, 20, 3, 1},  {"shot 1", 22, 0, 26, 4, 0, 1},  {"shot 2", 28, 0, 32, 4, 0, 1},
    {"shot 3", 34, 0, 38, 4, 0, 1},     {"shot 4", 40, 0, 44, 4, 1, 1},  {"Heal", 22, 6, 31, 15, 0, 1},
    {"Attack +", 33, 6, 42, 15, 0, 1},  {"Fuel", 1, 44, 10, 53, 0, 1},   {"Next Lev", 12, 44, 21, 53, 0, 1},
    {"Shield", 23, 44, 32, 53, 0, 1},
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
    const long least = pixels.size() <= 25 ? 4 : static_cast<long>(pixels.size()) / 5;  // shots are small
    EXPECT_GE(drawn, least) << b.shows << " is mostly empty";
    EXPECT_TRUE(seen.insert(pixels).second) << b.shows << " repeats another image";
  }
  // Ships tell apart by their colours, not only their shapes.
  std::set<std::set<int>> palettes;
  for (int i = 0; i < 7; ++i) {
    const auto pixels = Cut(p, kBlocks[i]);
    EXPECT_TRUE(palettes.insert(std::set<int>(pixels.begin(), pixels.end())).second) << kBlocks[i].shows;
  }
}

TEST_F(GamePictures, MovingImagesHaveBlackMarginsAsWideAsTheirSteps) {
  const Platform& p = Load("vordix2.dat");
  for (const Block& b : kBlocks) {
    for (int y = b.y1; y <= b.y2; ++y) {
      for (int x = b.x1; x <= b.x2; ++x) {
        const bool margin = x < b.x1 + b.sides || x > b.x2 - b.sides || y < b.y1 + b.ends || y > b.y2 - b.ends;
        if (margin) { EXPECT_EQ(p.Pixel(x, y), 0) << b.shows << " at (" << x - b.x1 << ", " << y - b.y1 << ")"; }
      }
    }
  }
}

// The images as the game captures them, pasted twice as play moves them:
// the second paste must cover every trace of the first.
TEST_F(GamePictures, ImagesMovedAsInPlayLeaveNoTrail) {
  Load("vordix2.dat");
  Game& game = game_.game();
  CaptureImages(game);
  struct Move {
    const char* what;
    const ImageBlock* image;
    int dx, dy;
  };
  std::vector<Move> moves;
  const auto both = [&](const char* what, const ImageBlock& image, int dx, int dy) {
    moves.push_back({what, &image, dx, dy});
    moves.push_back({what, &image, -dx, -dy});
  };
  // The player: 3 pixels per sideways key or drift step; up and down in
  // steps of 1 with a paste after each.
  both("the player", game.ShipImage[1], 3, 0);
  both("the player", game.ShipImage[1], 0, 1);
  // An enemy steps sideways by its speed (the whole part of x, so 1.5 can
  // step 2 and 2.5 can step 3) and up or down by 1 in the same move.
  const int kEnemyStep[8] = {0, 0, 1, 2, 2, 3, 3, 2};
  for (int k = 2; k <= 7; ++k) {
    for (int dx = -kEnemyStep[k]; dx <= kEnemyStep[k]; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) moves.push_back({kBlocks[k - 1].shows, &game.ShipImage[k], dx, dy});
    }
  }
  for (int i = 1; i <= 4; ++i) both(kBlocks[6 + i].shows, game.ShotImage[i], 0, 1);  // climbing or falling
  both("shot 4", game.ShotImage[4], 1, 0);                                           // steering
  for (int i = 1; i <= 5; ++i) moves.push_back({kBlocks[10 + i].shows, &game.BonusImage[i], 0, 1});

  Platform& p = game_.platform();
  for (const Move& m : moves) {
    p.ClearScreen();
    p.PasteImage(100, 100, *m.image);
    p.PasteImage(100 + static_cast<float>(m.dx), 100 + static_cast<float>(m.dy), *m.image);
    const auto twice = p.screen;
    p.ClearScreen();
    p.PasteImage(100 + static_cast<float>(m.dx), 100 + static_cast<float>(m.dy), *m.image);
    EXPECT_TRUE(twice == p.screen) << m.what << " moved by (" << m.dx << ", " << m.dy << ") leaves a trail";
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
  for (int y : {0, 100, 199})
    EXPECT_NE(std::count(p.screen.data() + y * 320, p.screen.data() + y * 320 + 320, 0), 320) << y;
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
