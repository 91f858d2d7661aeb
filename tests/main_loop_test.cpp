#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "support/test_game.h"

namespace vordix {
namespace {

TEST(ResetGame, StartsPlayAtTheFixedValues) {
  testing::TestGame t;
  Game& g = t.game();
  ResetGame(g);
  EXPECT_EQ(g.ShipX[1], 100);
  EXPECT_EQ(g.Fuel, 100);
  const float ranges[8] = {0, 0, 10, 12, 16, 20, 24, 30};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(g.FireRange[i], ranges[i]) << i;
}

}  // namespace
}  // namespace vordix
