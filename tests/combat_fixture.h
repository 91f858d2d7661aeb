// A game ready for combat: four distinct shot images, a screen painted in a
// colour that no image uses so that every paste and every cleared box shows,
// and helpers to read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace vordix::testing {

constexpr int kBackground = 250;

// A w x h block whose pixel (row, col) is base + row * w + col.
inline ImageBlock PatternBlock(int w, int h, int base) {
  ImageBlock block;
  block.bytes = {static_cast<std::uint8_t>((8 * w) & 0xFF), static_cast<std::uint8_t>((8 * w) >> 8),
                 static_cast<std::uint8_t>(h & 0xFF), static_cast<std::uint8_t>(h >> 8)};
  for (int i = 0; i < w * h; ++i) block.bytes.push_back(static_cast<std::uint8_t>(base + i));
  return block;
}

// Shot image n uses the colours 40n .. 40n + 24.
inline int ShotImageBase(int n) { return 40 * n; }

class CombatTest : public ::testing::Test {
 protected:
  CombatTest() : g(t.game()), p(t.platform()) {
    for (int n = 1; n <= 4; ++n) g.ShotImage[n] = PatternBlock(5, 5, ShotImageBase(n));
    p.screen.fill(kBackground);
  }

  // Which shot image (1..4) fills the 5x5 square at (x, y) whole; 0 for none.
  int ShotImageAt(int x, int y) const {
    for (int n = 1; n <= 4; ++n) {
      bool all = true;
      for (int row = 0; row < 5 && all; ++row)
        for (int col = 0; col < 5 && all; ++col) all = p.Pixel(x + col, y + row) == ShotImageBase(n) + row * 5 + col;
      if (all) return n;
    }
    return 0;
  }

  // Every pixel of the inclusive rectangle has the colour.
  bool BoxIs(int x1, int y1, int x2, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (p.Pixel(x, y) != colour) return false;
    return true;
  }

  // Pixels that are no longer the background.
  int ChangedPixels() const {
    int n = 0;
    for (auto pixel : p.screen) n += pixel != kBackground;
    return n;
  }

  // Puts a shot in flight.
  void Shot(int slot, float x, float y) {
    g.ShotX[slot] = x;
    g.ShotY[slot] = y;
    g.ShotOn[slot] = 1;
  }

  // Puts a ship on the screen.
  void Ship(int kind, float x, float y, float life = 100, float attack = 4) {
    g.ShipX[kind] = x;
    g.ShipY[kind] = y;
    g.ShipLife[kind] = life;
    g.ShipAttack[kind] = attack;
  }

  std::vector<std::string> Music() const { return t.Music(); }

  TestGame t;
  Game& g;
  Platform& p;
};

// A hall of fame in a fresh directory for the game's end: ten names "A" to
// "J" with the scores 1000, 900, ..., 100, and the keys that answer it: the
// name typed when the score earns a place, then Enter to leave the table.
class HallOfFameFiles {
 public:
  HallOfFameFiles(TestGame& t, const std::string& name) : dir_() {
    std::ofstream out(dir_.path() / "highscor.dat", std::ios::binary);
    for (char c = 'A'; c <= 'J'; ++c) out << c << "\r\n";
    for (int score = 1000; score >= 100; score -= 100) out << ' ' << score << " \r\n";
    t.platform().directory = dir_.path();
    t.keys().QueueText(name + "\r");
    t.keys().QueueKey("\r");
  }
  std::string Text() const {
    std::ifstream in(dir_.path() / "highscor.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  TempDir dir_;
};

inline const std::string kShotSound = "L24O1C";
inline const std::string kHitSound = "L24O2C";
inline const std::string kExplosionSound = "L24O4C";

}  // namespace vordix::testing
