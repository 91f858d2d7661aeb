/*
 * Checks what the banner and the pause loop draw, and which keys they use up. The game runs on a
 * platform whose keys come from a script and whose backend stores the screen as it stands during a
 * busy wait. A banner is wiped before its call returns, so the tests look for the text in the
 * stored screens and use the live platform for what is left afterwards. Keys have to be queued
 * before the call, because PauseGame returns only once it has read an Enter.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/scripted_keys.h"
#include "core/screens.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "support/snapshot_backend.h"
#include "support/text_cells.h"

namespace vordix {
namespace {

using testing::RowText;
using testing::ShowsText;
using testing::SnapshotBackend;

class BannerTest : public ::testing::Test {
 protected:
  // Ownership runs from p to keys to backend, so the two raw pointers are good for as long as p
  // lives. Members are built in the order of their declaration, and these initialisers depend on
  // it: keys wraps backend, p takes keys, game takes p.
  BannerTest()
      : backend(new SnapshotBackend),
        keys(new ScriptedKeys(std::unique_ptr<Backend>(backend))),
        p(std::unique_ptr<Backend>(keys)),
        game(p) {
    p.SetGraphicsMode();
  }
  // The screen as it stood during busy wait `n`.
  Platform& Shot(std::size_t n) {
    // There is a single `shown` platform, so a second call overwrites the screen an earlier result
    // refers to. at() throws if fewer waits took place, hence the asserts on the number of shots
    // before this is used.
    shown.screen = backend->shots.at(n);
    return shown;
  }

  SnapshotBackend* backend;
  ScriptedKeys* keys;
  Platform p;
  Game game;
  Platform shown{std::make_unique<HeadlessBackend>()};
};

struct BannerCase {
  std::string text;
  // Counted from 1, and equal to 20 less half the length rounded down: "Paused" with 6 letters and
  // "Level 2" with 7 both stand at 17.
  int column;
};

// googletest finds this overload by the argument's type and uses it to describe a failing case
// instead of dumping the struct's bytes.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << '"' << c.text << "\" at " << c.column; }

class BannerColumnTest : public BannerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerColumnTest, CentredOnRowTenThenWiped) {
  const BannerCase c = GetParam();
  // Something already drawn across row 10.
  p.FillBox(0, 72, 319, 79, 9);
  ShowBanner(game, c.text);

  ASSERT_EQ(backend->shots.size(), 1u);
  EXPECT_EQ(backend->busySteps, 500000);
  Platform& during = Shot(0);
  EXPECT_TRUE(ShowsText(during, 10, c.column, c.text, 255));
  // Row 10 covers pixel rows 72 to 79. This is the pixel just left of the first cell, for column
  // 18 at x = 8 * 17 - 1 = 135; it must still be 9, so the banner paints no cell before its text.
  EXPECT_EQ(during.Pixel(8 * (c.column - 1) - 1, 72), 9);

  // Afterwards the banner's cells are background, the rest of the row keeps
  // what was drawn there.
  for (int column = c.column; column < c.column + static_cast<int>(c.text.size()); ++column) {
    EXPECT_TRUE(testing::CellEmpty(p, 10, column)) << column;
  }
  EXPECT_EQ(p.Pixel(8 * (c.column - 1) - 1, 72), 9);
  // The first pixel right of the last cell: "Final" at column 18 ends in column 22, giving x = 8 *
  // (17 + 5) = 176.
  EXPECT_EQ(p.Pixel(8 * (c.column - 1 + static_cast<int>(c.text.size())), 79), 9);
  EXPECT_EQ(p.textColour, 0);
  EXPECT_EQ(p.cursorRow, 11);
  EXPECT_EQ(p.cursorColumn, 1);
}

// Odd lengths sit one column right of the exact centre.
INSTANTIATE_TEST_SUITE_P(Lengths, BannerColumnTest,
                         ::testing::Values(BannerCase{"Final", 18}, BannerCase{"Paused", 17}, BannerCase{"Level 2", 17},
                                           BannerCase{"12345678", 16}, BannerCase{"123456789", 16},
                                           BannerCase{"Game Over!", 15}, BannerCase{"12345678901", 15},
                                           BannerCase{"123456789012", 14}, BannerCase{"1234567890123", 14},
                                           BannerCase{"12345678901234", 13}, BannerCase{"123456789012345", 13},
                                           BannerCase{"Congratilations!", 12}));

TEST_F(BannerTest, BannerReadsNoKeys) {
  keys->QueueKey("\r");
  ShowBanner(game, "Level 3");
  EXPECT_EQ(backend->polls, 0);
  EXPECT_EQ(keys->Remaining(), 1);
}

struct PauseCase {
  // Becomes part of the test's name through the lambda given at the instantiation, so it must be
  // unique and made of letters, digits or underscores.
  std::string name;
  std::vector<std::string> keys;  // the last one is Enter
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseKeysTest : public BannerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseKeysTest, OnlyEnterResumes) {
  const PauseCase c = GetParam();
  for (const std::string& key : c.keys) keys->QueueKey(key);
  keys->QueueKey("x");  // beyond the Enter: left for the game
  game.PressedKey = "P";
  PauseGame(game);
  // One poll for each queued entry, empty ones included, and none after the Enter; a loop that
  // read on would also take the "x".
  EXPECT_EQ(backend->polls, static_cast<std::int64_t>(c.keys.size()));
  EXPECT_EQ(game.PauseKey, "\r");
  EXPECT_EQ(game.PressedKey, "P");
  EXPECT_EQ(keys->Remaining(), 1);
  ASSERT_EQ(backend->shots.size(), 1u);
  EXPECT_TRUE(ShowsText(Shot(0), 10, 17, "Paused", 255));
  EXPECT_EQ(RowText(p, 10), std::string(40, ' '));
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseKeysTest,
                         ::testing::Values(PauseCase{"EnterTypedDuringTheBanner", {"\r"}},
                                           PauseCase{"EscAndPauseKeysIgnored", {"\x1b", "P", "p", "D", "d", "\r"}},
                                           PauseCase{"ArrowsAndSpaceIgnored",
                                                     {std::string(keys::kDown), std::string(keys::kUp), " ", "\r"}},
                                           PauseCase{"EmptyPollsIgnored", {"", "", "", "\r"}}),
                         [](const auto& info) { return info.param.name; });

struct BlinkCase {
  float blinkPollsBefore;
  long emptyPolls;  // before the Enter
  // Includes the banner shown as the pause begins; each 500th poll adds another. From 498, three
  // empty polls and the Enter reach 502, which gives a second banner and leaves 2 on the count.
  std::size_t banners;
  float blinkPollsAfter;
};

void PrintTo(const BlinkCase& c, std::ostream* os) {
  *os << c.blinkPollsBefore << " then " << c.emptyPolls << " empty polls";
}

class PauseBlinkTest : public BannerTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(PauseBlinkTest, BannerEveryFiveHundredPollsCountCarriedOver) {
  const BlinkCase c = GetParam();
  game.BlinkPolls = c.blinkPollsBefore;
  keys->QueueWait(c.emptyPolls);
  keys->QueueKey("\r");
  PauseGame(game);
  EXPECT_EQ(backend->shots.size(), c.banners);
  EXPECT_EQ(game.BlinkPolls, c.blinkPollsAfter);
  EXPECT_EQ(p.textColour, 0);
}

// The count goes on from the last pause, so a blink can come early; the
// Enter that ends the pause is counted too.
INSTANTIATE_TEST_SUITE_P(Polls, PauseBlinkTest,
                         ::testing::Values(BlinkCase{0, 0, 1, 1}, BlinkCase{0, 498, 1, 499}, BlinkCase{0, 499, 2, 0},
                                           BlinkCase{0, 1000, 3, 1}, BlinkCase{498, 3, 2, 2}, BlinkCase{499, 0, 2, 0}));

// The pause's polls are polls of the keyboard alone, which a backend that
// runs in real time paces faster than passes; every other poll is a pass.
TEST(PauseKeyPolls, ThePauseLoopPollsAsKeyPollsAndThePassAfterItAsAPass) {
  class KindsBackend : public HeadlessBackend {
   public:
    // Notes the kind before passing the poll on, so ScriptedKeys has to hand the kind through to
    // the backend it wraps.
    std::string PollKey(Platform& platform, PollKind kind) override {
      kinds.push_back(kind);
      return HeadlessBackend::PollKey(platform, kind);
    }
    std::vector<PollKind> kinds;
  };
  auto* backend = new KindsBackend;
  auto* keys = new ScriptedKeys(std::unique_ptr<Backend>(backend));
  keys->QueueWait(600);
  keys->QueueKey("\r");
  keys->QueueKey("p");
  Platform p{std::unique_ptr<Backend>(keys)};
  p.SetGraphicsMode();
  Game game(p);
  PauseGame(game);
  // The 600 empty polls and the Enter; the "p" behind them must still be queued. The count wraps
  // once at 500, which leaves 601 - 500 = 101.
  ASSERT_EQ(backend->kinds.size(), 601u);
  for (PollKind kind : backend->kinds) ASSERT_EQ(kind, PollKind::kKeyPoll);
  EXPECT_EQ(game.BlinkPolls, 101) << "the counts are those of the rules";
  EXPECT_EQ(p.PollKey(), "p");
  EXPECT_EQ(backend->kinds.back(), PollKind::kPass);
}

}  // namespace
}  // namespace vordix
