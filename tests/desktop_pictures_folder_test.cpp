// Where F12 puts its screenshots and what it calls them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/pictures_folder.h"
#include "support/test_game.h"

namespace vordix {
namespace {

namespace fs = std::filesystem;

TEST(PicturesFolder, TheVariableThenTheDesktopsUserDirsThenNone) {
  testing::TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home / ".config");
  fs::create_directories(dir.path() / "config");
  // The pictures entry stands behind a comment and another folder's entry, so both must be passed
  // over to reach it. Its $HOME becomes the home in the settings, which gives h + "/Bilder".
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::ofstream(dir.path() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/shots\"\n";
  const std::string h = home.string();
  struct Case {
    const char* name;
    // Filled in order with the variable, the configuration folder and the home; with an empty
    // configuration folder the file is looked for in .config under the home.
    PicturesSettings settings;
    std::string expected;
  };
  const Case cases[] = {
      {"the variable", {"/data/pics", "", h}, "/data/pics/vordix"},
      {"a relative variable is passed over", {"pics", "", h}, h + "/Bilder/vordix"},
      {"user-dirs.dirs under ~/.config", {"", "", h}, h + "/Bilder/vordix"},
      {"user-dirs.dirs under $XDG_CONFIG_HOME", {"", (dir.path() / "config").string(), h}, "/srv/shots/vordix"},
      {"no user-dirs.dirs", {"", (dir.path() / "none").string(), ""}, ""},
      {"$HOME in the file but no $HOME", {"", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScreenshotFolder(c.settings).string(), c.expected);
  }
}

TEST(PicturesFolder, ADamagedUserDirsGivesNoFolder) {
  testing::TempDir dir;
  for (const char* text : {"XDG_PICTURES_DIR=\"$HOME/Pics", "XDG_PICTURES_DIR=$HOME/Pics\n", "XDG_PICTURES_DIR=\"\"\n",
                           "XDG_PICTURES_DIR=\"relative\"\n", "\xff\xfe\n"}) {
    std::ofstream(dir.path() / "user-dirs.dirs") << text;
    // A home is given, so the empty result comes from the damaged entry and not from a missing
    // $HOME.
    EXPECT_EQ(ScreenshotFolder({"", dir.path().string(), "/home/p"}).string(), "") << text;
  }
}

TEST(PicturesFolder, NamesSortByTheTimeToTheMillisecond) {
  // The expected names hold UTC clock times, so the zone is fixed before the first name is made;
  // tzset makes the C library take it up.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(ScreenshotName(1797527702123LL), "vordix-20261217-171502-123.png");
  // The milliseconds are padded to three digits: a bare 5 would sort after 123.
  EXPECT_EQ(ScreenshotName(1797527702005LL), "vordix-20261217-171502-005.png");
  EXPECT_LT(ScreenshotName(1797527702999LL), ScreenshotName(1797527703000LL));
  // Forty days on, the month falls from 12 to 01, so the order holds only because the year comes
  // first.
  EXPECT_LT(ScreenshotName(1797527702999LL), ScreenshotName(1797527702999LL + 86400000LL * 40));
}

}  // namespace
}  // namespace vordix
