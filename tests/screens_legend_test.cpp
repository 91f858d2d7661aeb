/*
 * Checks the legend screen: what stands on it during its wait, what it leaves behind, and that it
 * takes no keys. Each ship and bonus picture is a solid block in a colour of its own, so a pixel
 * tells which picture was drawn there. The legend is cleared before ShowLegend returns, so its
 * contents are read from the screen the backend stored during the wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/scripted_keys.h"
#include "core/screens.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "support/snapshot_backend.h"
#include "support/text_cells.h"
#include "support/waves_support.h"

namespace vordix {
namespace {

using testing::ShowsText;
using testing::SnapshotBackend;
using testing::SolidBlock;

class LegendTest : public ::testing::Test {
 protected:
  LegendTest()
      : backend(new SnapshotBackend),
        keys(new ScriptedKeys(std::unique_ptr<Backend>(backend))),
        p(std::unique_ptr<Backend>(keys)),
        game(p) {
    p.SetGraphicsMode();
    // Kinds 1 to 6 are 15 wide in colours 101 to 106, kind 7 is 17 wide in 107, and the bonus
    // pictures take 201 to 205, so a swapped picture fails BlockAt.
    for (int i = 1; i <= 7; ++i)
      game.ShipImage[i] = SolidBlock(i == 7 ? 17 : 15, 21, static_cast<std::uint8_t>(100 + i));
    for (int i = 1; i <= 5; ++i) game.BonusImage[i] = SolidBlock(10, 10, static_cast<std::uint8_t>(200 + i));
  }
  // The legend as it stood during the wait.
  Platform& During() {
    shown.screen = backend->shots.at(0);
    return shown;
  }
  // True when the rectangle is all one colour and the pixels just outside
  // its left and right edges are not.
  static bool BlockAt(const Platform& s, int x, int y, int width, int height, int colour) {
    for (int row = y; row < y + height; ++row) {
      for (int column = x; column < x + width; ++column) {
        if (s.Pixel(column, row) != colour) return false;
      }
    }
    // The neighbours are read on the top row alone. They catch a block that is too wide: 17
    // columns where 15 are expected leave the colour at x + 15. Both x - 1 and x + width must lie
    // on the screen.
    return s.Pixel(x - 1, y) != colour && s.Pixel(x + width, y) != colour;
  }

  SnapshotBackend* backend;
  ScriptedKeys* keys;
  Platform p;
  Game game;
  Platform shown{std::make_unique<HeadlessBackend>()};
};

struct RosterCase {
  int kind;
  int colour;
  std::string text;
};

TEST_F(LegendTest, RosterKeysAndBonusItemsStandInPlaceDuringTheWait) {
  p.FillBox(0, 0, 319, 199, 9);  // whatever was there before goes
  ShowLegend(game);
  ASSERT_EQ(backend->shots.size(), 1u);
  EXPECT_EQ(backend->busySteps, 1000000);
  Platform& s = During();

  const RosterCase roster[] = {
      {1, 14, "You      S:4  K:100 H:N/A"},  {2, 64, "Escort   S:3  K:100 H:1.0"}, {3, 96, "Dest.    S:5  K:130 H:1.5"},
      {4, 13, "B.Ship   S:8  K:150 H:2.0"},  {5, 58, "Troop    S:10 K:200 H:2.5"}, {6, 22, "Marauder S:20 K:250 H:3.0"},
      {7, 255, "B.Cruise S:3  K:500 H:2.0"},
  };
  for (const RosterCase& r : roster) {
    // Pictures are 25 pixels apart and texts three rows, or 24 pixels. Kind 7 is at y = 10 + 25 *
    // 6 = 160, level with the top of row 21 at 8 * 20 = 160.
    EXPECT_TRUE(BlockAt(s, 10, 10 + 25 * (r.kind - 1), r.kind == 7 ? 17 : 15, 21, 100 + r.kind)) << r.kind;
    EXPECT_TRUE(ShowsText(s, 3 * r.kind, 5, r.text, r.colour)) << r.text;
  }

  EXPECT_TRUE(ShowsText(s, 2, 32, " * D  ", 255));
  EXPECT_TRUE(ShowsText(s, 3, 35, "Pause", 42));
  EXPECT_TRUE(ShowsText(s, 5, 32, " * ESC", 255));
  EXPECT_TRUE(ShowsText(s, 6, 35, "Quit", 42));

  struct BonusCase {
    int image, y, row;
    std::string text;
  };
  // Picture numbers do not follow the order on the screen: 5 stands above 4. Each step down adds
  // 24 to y and three text rows.
  const BonusCase bonuses[] = {
      {1, 54, 9, "Heal"},     {2, 78, 12, "Attack +"},  {3, 102, 15, "Fuel"},
      {5, 126, 18, "Shield"}, {4, 150, 21, "Next Lev"},
  };
  for (const BonusCase& b : bonuses) {
    EXPECT_TRUE(BlockAt(s, 270, b.y, 10, 10, 200 + b.image)) << b.text;
    EXPECT_TRUE(ShowsText(s, b.row, 33, b.text, 42)) << b.text;
  }

  EXPECT_EQ(s.Pixel(0, 199), 0);  // the screen was cleared first
}

TEST_F(LegendTest, LeavesTheScreenClearedAndColour42) {
  ShowLegend(game);
  EXPECT_TRUE(std::all_of(p.screen.begin(), p.screen.end(), [](std::uint8_t v) { return v == 0; }));
  EXPECT_EQ(p.cursorRow, 1);
  EXPECT_EQ(p.cursorColumn, 1);
  EXPECT_EQ(p.textColour, 42);
}

TEST_F(LegendTest, KeysTypedMeanwhileStayForThePasses) {
  keys->QueueKey(std::string(keys::kRight));
  keys->QueueKey(" ");
  keys->QueueKey("\x1b");
  ShowLegend(game);
  EXPECT_EQ(backend->polls, 0);
  EXPECT_EQ(keys->Remaining(), 3);
  // The keys come out in the order they were queued, so the first one must still be at the front.
  EXPECT_EQ(p.PollKey(), std::string(keys::kRight));
}

}  // namespace
}  // namespace vordix
