// Fatal errors as the player sees them: the message and what to put right,
// on the game's own screen and in the error's detail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/error_screen.h"
#include "platform/program_end.h"
#include "support/test_game.h"
#include "support/text_cells.h"

namespace vordix {
namespace {

using testing::RowText;
using testing::ShowsText;
using testing::TempDir;
using testing::TestGame;

TEST(ErrorScreen, ShowsTheMessageAndItsDetailOnTheNextRowsThenWaitsForAKey) {
  TestGame t;
  Platform& p = t.platform();
  p.SetGraphicsMode();
  p.MoveCursor(5, 3);
  p.keyBuffer.Push("a");  // typed before the error
  t.keys().QueueKey("x");
  t.keys().QueueKey("y");
  const std::string detail = "/home/player/.local/share/vordix/highscor.dat: it ends before every item was read";
  ShowErrorAndWait(p, ProgramEnd{1, "Input past end of file", detail});
  const int white = 15;  // the first of the brightest colours of the VGA palette
  EXPECT_EQ(BrightestColour(p), white);
  EXPECT_TRUE(ShowsText(p, 6, 1, "Input past end of file", white)) << RowText(p, 6);
  // A long detail breaks between words and between folders.
  EXPECT_EQ(RowText(p, 7), "/home/player/.local/share/vordix/       ");
  EXPECT_EQ(RowText(p, 8), "highscor.dat: it ends before every item ");
  EXPECT_EQ(RowText(p, 9), "was read                                ");
  EXPECT_TRUE(ShowsText(p, 11, 1, "Press a key to quit.", white)) << RowText(p, 11);
  EXPECT_TRUE(p.keyBuffer.Empty());
  EXPECT_EQ(t.keys().Remaining(), 1);  // one key waited for, no more
}

TEST(ErrorScreen, AClosedWindowEndsTheWaitAndAMessageWithoutDetailTakesOneRow) {
  TestGame t;
  Platform& p = t.platform();                                // graphics mode not yet on: the screen turns it on
  ShowErrorAndWait(p, ProgramEnd{1, "File not found", {}});  // no keys: the window closes
  EXPECT_TRUE(p.graphicsMode);
  EXPECT_TRUE(ShowsText(p, 1, 1, "File not found", 15)) << RowText(p, 1);
  EXPECT_EQ(RowText(p, 2), std::string(40, ' '));
  EXPECT_TRUE(ShowsText(p, 3, 1, "Press a key", 15)) << RowText(p, 3);
}

TEST(ErrorScreen, WritesInTheBrightestColourOfThePaletteInForce) {
  TestGame t;
  Platform& p = t.platform();
  p.SetGraphicsMode();
  p.palette.fill(10);
  p.palette[200 * 3 + 1] = 63;  // green: the brightest
  p.palette[201 * 3 + 2] = 63;  // blue: darker than green
  EXPECT_EQ(BrightestColour(p), 200);
  ShowErrorAndWait(p, ProgramEnd{1, "Disk full", {}});
  EXPECT_TRUE(ShowsText(p, 1, 1, "Disk full", 200)) << RowText(p, 1);
}

// The file's errors: the message exactly as the game's rules word it, and
// the file with the system's reason as the detail.
std::optional<ProgramEnd> EndOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) { return end; }
  return std::nullopt;
}

TEST(ErrorDetail, NamesTheFileAndTheSystemsReason) {
  TempDir dir;
  TestGame t;
  Platform& p = t.platform();
  p.directory = dir.path();
  const std::string folder = dir.path().lexically_normal().string() + "/";
  std::ofstream(dir.path() / "short.dat") << "one\r\n";
  std::filesystem::create_directory(dir.path() / "folder.dat");

  const struct {
    const char* name;
    std::function<void()> action;
    const char* message;
    std::string detail;
  } cases[] = {
      {"missing", [&] { p.OpenTextForReading("highscor.dat"); }, "File not found",
       folder + "highscor.dat: " + std::strerror(ENOENT)},
      {"past the end",
       [&] {
         p.OpenTextForReading("short.dat");
         p.ReadItem();
         p.ReadItem();
       },
       "Input past end of file", folder + "short.dat: it ends before every item was read"},
      {"no such folder", [&] { p.OpenTextForWriting("nowhere/highscor.dat"); }, "Path/File access error",
       folder + "nowhere/highscor.dat: " + std::strerror(ENOENT)},
      {"a folder in the way",
       [&] {
         p.OpenTextForWriting("folder.dat");
         p.WriteLine("x");
         p.CloseFile();
       },
       "Path/File access error", folder + "folder.dat: " + std::strerror(EISDIR)},
  };
  for (const auto& c : cases) {
    const std::optional<ProgramEnd> end = EndOf(c.action);
    ASSERT_TRUE(end) << c.name;
    EXPECT_EQ(end->status, 1) << c.name;
    EXPECT_EQ(end->message, c.message) << c.name;
    EXPECT_EQ(end->detail, c.detail) << c.name;
  }
}

}  // namespace
}  // namespace vordix
