// Where the game runs: the starting directory when it holds the game's
// files, else the player's data folder, filled once from the installed
// copies without ever replacing a high-score table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data_directory.h"
#include "app/game_directory.h"
#include "picture/load_picture.h"
#include "support/restricted_child.h"
#include "support/test_game.h"
#include "support/text_cells.h"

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

// When the player's folder cannot be made or filled, the game still gets its
// pictures: a folder for this run is filled from the installation (with the
// player's table, when there is one), and the warning says where the table
// is kept.
TEST_F(GameDirectoryTest, WithoutAUsableFolderTheRunHasAFolderOfItsOwn) {
  settings.temporary = root.path() / "tmp";
  fs::create_directories(settings.temporary);
  struct Case {
    const char* what;
    std::string home;
    bool fileInTheWay;
    const char* why;
  };
  const Case cases[] = {{"no HOME nor XDG_DATA_HOME", "", false, "neither $XDG_DATA_HOME nor $HOME is set"},
                        {"a file where the folder goes", (root.path() / "blocked").string(), true, "cannot make "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.home = c.home;
    if (c.fileInTheWay) WriteText(root.path() / "blocked" / ".local" / "share" / "vordix", "a file");
    warning.clear();
    const fs::path chosen = ChooseGameDirectory(settings, warning);
    EXPECT_EQ(chosen.parent_path(), settings.temporary);
    for (const char* name : kGameFiles) EXPECT_EQ(ReadText(chosen / name), std::string("installed ") + name);
    EXPECT_EQ(warning.rfind(c.why, 0), 0u) << warning;
    EXPECT_NE(warning.find("the high-score table is kept in " + chosen.string() + " for this run only"),
              std::string::npos)
        << warning;
  }
  // Nowhere for the run's folder either: the current directory, said so.
  settings.temporary = root.path() / "no-such-tmp";
  EXPECT_EQ(ChooseGameDirectory(settings, warning), settings.current);
  EXPECT_NE(warning.find("running in the current directory"), std::string::npos) << warning;
}

TEST_F(GameDirectoryTest, AFolderThatCannotTakeThePicturesLendsItsTableToTheRunsFolder) {
  settings.temporary = root.path() / "tmp";
  fs::create_directories(settings.temporary);
  WriteText(Player() / "highscor.dat", "my scores");
  fs::permissions(Player(), fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path result = root.path() / "result.txt";
  const int status = testing::RunRestricted([&] {
    const fs::path chosen = ChooseGameDirectory(settings, warning);
    std::ofstream(result) << chosen.string() << "\n" << warning;
    return 0;
  });
  fs::permissions(Player(), fs::perms::owner_all);
  ASSERT_EQ(status, 0);
  std::ifstream in(result);
  std::string chosen, message;
  std::getline(in, chosen);
  std::getline(in, message);
  EXPECT_EQ(fs::path(chosen).parent_path(), settings.temporary);
  EXPECT_EQ(ReadText(fs::path(chosen) / "vordix1.dat"), "installed vordix1.dat");
  EXPECT_EQ(ReadText(fs::path(chosen) / "highscor.dat"), "my scores");
  EXPECT_EQ(ReadText(Player() / "highscor.dat"), "my scores");
  EXPECT_EQ(message.rfind("cannot copy ", 0), 0u) << message;
  EXPECT_NE(message.find("for this run only"), std::string::npos) << message;
}

TEST_F(GameDirectoryTest, FilesFromADosCopyAreFoundWhateverTheirCase) {
  // The starting directory holds the game under DOS names: it is used as it is.
  WriteText(settings.current / "VORDIX1.DAT", "mine");
  EXPECT_EQ(ChooseGameDirectory(settings, warning), settings.current);
  EXPECT_FALSE(fs::exists(Player()));

  // A player's folder with a DOS table keeps it, and gets no second table.
  fs::remove(settings.current / "VORDIX1.DAT");
  WriteText(Player() / "HIGHSCOR.DAT", "my scores");
  WriteText(Player() / "Vordix2.Dat", "an older sheet");
  EXPECT_EQ(ChooseGameDirectory(settings, warning), Player());
  EXPECT_EQ(warning, "");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Player())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"HIGHSCOR.DAT", "Vordix2.Dat", "vordix1.dat"}));
  EXPECT_EQ(ReadText(Player() / "HIGHSCOR.DAT"), "my scores");
  EXPECT_EQ(ReadText(Player() / "Vordix2.Dat"), "installed vordix2.dat") << "the picture under its own name follows";
}

// Two of the installed files cannot be read by the player: the warning names
// both. The child that copies cannot pass over permission bits, even as root.
TEST_F(GameDirectoryTest, AFolderThatCannotBeFilledNamesEveryFileNotCopied) {
  fs::permissions(root.path() / "share" / "vordix1.dat", fs::perms::none);
  fs::permissions(root.path() / "share" / "highscor.dat", fs::perms::none);
  const fs::path message = root.path() / "warning.txt";
  const int status = testing::RunRestricted([&] {
    ChooseGameDirectory(settings, warning);
    std::ofstream(message) << warning;
    return 0;
  });
  ASSERT_EQ(status, 0);
  const std::string text = ReadText(message);
  EXPECT_NE(text.find((root.path() / "share" / "vordix1.dat").string()), std::string::npos) << text;
  EXPECT_NE(text.find((root.path() / "share" / "highscor.dat").string()), std::string::npos) << text;
  EXPECT_EQ(text.find("vordix2.dat"), std::string::npos) << text;
  EXPECT_EQ(ReadText(Player() / "vordix2.dat"), "installed vordix2.dat");
}

// A headless run started in a folder without the game's files stays there:
// the player's folder is neither made nor read, and the title says "File Not
// Found" as the game always did.
TEST_F(GameDirectoryTest, HeadlessRunsStayWhereTheyWereStarted) {
  WriteText(Player() / "highscor.dat", "my scores");
  const fs::path before = fs::current_path();
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  fs::current_path(settings.current);
  ::setenv("HOME", settings.home.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");

  testing::TestGame test;
  Options options;
  options.headless = true;
  PrepareGameDirectory(test.platform(), options);
  const fs::path chosen = test.platform().directory;
  LoadPicture(test.platform(), "vordix1.dat", 0);

  fs::current_path(before);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  EXPECT_EQ(fs::canonical(chosen), fs::canonical(settings.current));
  EXPECT_TRUE(testing::ShowsText(test.platform(), 1, 1, "File Not Found", 7)) << testing::RowText(test.platform(), 1);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Player())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"highscor.dat"});
  EXPECT_EQ(ReadText(Player() / "highscor.dat"), "my scores");
}

}  // namespace
}  // namespace vordix
