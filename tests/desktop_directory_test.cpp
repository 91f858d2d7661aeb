// Where the game runs: the starting directory when it holds the game's
// files, else the player's data folder, filled once from the installed
// copies without ever replacing a high-score table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/data_directory.h"
#include "support/test_game.h"

namespace vordix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GameDirectoryTest : public ::testing::Test {
 protected:
  GameDirectoryTest() {
    settings.current = root.path() / "started-here";
    settings.home = (root.path() / "home").string();
    settings.sources = {root.path() / "no-install", root.path() / "share"};
    fs::create_directories(settings.current);
    for (const char* name : kGameFiles) WriteText(root.path() / "share" / name, std::string("installed ") + name);
  }
  fs::path Player() const { return root.path() / "home" / ".local" / "share" / "vordix"; }

  TempDir root;
  DirectorySettings settings;
  std::string warning;
};

TEST_F(GameDirectoryTest, ADirectoryWithTheTitlePictureIsUsedAsItIs) {
  WriteText(settings.current / "vordix1.dat", "mine");
  EXPECT_EQ(ChooseGameDirectory(settings, warning), settings.current);
  EXPECT_EQ(warning, "");
  EXPECT_FALSE(fs::exists(Player())) << "nothing is copied anywhere";
  EXPECT_FALSE(fs::exists(settings.current / "highscor.dat"));
}

TEST_F(GameDirectoryTest, ElsewhereTheFirstRunFillsThePlayersFolder) {
  EXPECT_EQ(ChooseGameDirectory(settings, warning), Player());
  EXPECT_EQ(warning, "");
  for (const char* name : kGameFiles) EXPECT_EQ(ReadText(Player() / name), std::string("installed ") + name);
  EXPECT_FALSE(fs::exists(Player() / "highscor.dat.part"));
}

TEST_F(GameDirectoryTest, APlayersHighScoresAreNeverReplacedButPicturesFollowTheInstall) {
  WriteText(Player() / "highscor.dat", "my scores");
  WriteText(Player() / "vordix1.dat", "an older title");
  ChooseGameDirectory(settings, warning);
  fs::remove(Player() / "vordix2.dat");
  ChooseGameDirectory(settings, warning);
  EXPECT_EQ(ReadText(Player() / "highscor.dat"), "my scores");
  EXPECT_EQ(ReadText(Player() / "vordix1.dat"), "installed vordix1.dat");
  EXPECT_EQ(ReadText(Player() / "vordix2.dat"), "installed vordix2.dat") << "a missing picture comes back";
  EXPECT_EQ(warning, "");
}

TEST_F(GameDirectoryTest, XdgDataHomeWinsWhenAbsolute) {
  settings.dataHome = (root.path() / "xdg").string();
  EXPECT_EQ(ChooseGameDirectory(settings, warning), root.path() / "xdg" / "vordix");
  EXPECT_TRUE(fs::exists(root.path() / "xdg" / "vordix" / "vordix1.dat"));
  settings.dataHome = "relative/xdg";  // to be ignored
  EXPECT_EQ(ChooseGameDirectory(settings, warning), Player());
}

TEST_F(GameDirectoryTest, WithoutInstalledCopiesTheFolderStaysAsItIs) {
  // The game then shows its own messages for the missing files.
  settings.sources = {root.path() / "nowhere"};
  EXPECT_EQ(ChooseGameDirectory(settings, warning), Player());
  EXPECT_TRUE(fs::is_empty(Player()));
}

TEST_F(GameDirectoryTest, NoPlaceForAFolderMeansTheCurrentDirectory) {
  struct Case {
    const char* what;
    std::string home;
    bool fileInTheWay;
  };
  const Case cases[] = {{"no HOME nor XDG_DATA_HOME", "", false},
                        {"a file where the folder goes", (root.path() / "blocked").string(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.home = c.home;
    if (c.fileInTheWay) WriteText(root.path() / "blocked" / ".local" / "share" / "vordix", "a file");
    warning.clear();
    EXPECT_EQ(ChooseGameDirectory(settings, warning), settings.current);
    EXPECT_NE(warning, "");
  }
}

}  // namespace
}  // namespace vordix
