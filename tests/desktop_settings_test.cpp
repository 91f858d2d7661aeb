// The settings file: what it reads, how a damaged one is reported (line by
// line, the defaults kept), and that what is written reads back the same.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

#include "app/settings_file.h"
#include "app/sticky_settings.h"

#include <iterator>
#include <sstream>
#include "support/test_game.h"

namespace vordix {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  PlayerSettings changed;
  changed.scale = 3;
  changed.integerScale = true;
  changed.fullscreen = true;
  changed.volume = 0;
  changed.mute = true;
  changed.speed = 812.5;
  changed.keyRepeatDelay = 0;
  changed.keyRepeatRate = 100;
  changed.keys = {{{"W"}, {"S"}, {"A", "Left"}, {"D"}, {"Left Ctrl", "Right Ctrl"}, {"P", "Keypad ."}}};
  for (const PlayerSettings& settings : {PlayerSettings{}, changed}) {
    const SettingsRead read = ParseSettings(FormatSettings(settings));
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    EXPECT_TRUE(read.settings == settings);
  }
}

TEST(SettingsFile, ReadsWhatAPersonWrites) {
  const SettingsRead read = ParseSettings(
      "# mine\r\n\n  volume=  70  \nfullscreen = On\r\nkey_fire = left ctrl,space\nkey_up=\nkey_left = a , keypad 4\n"
      "speed = 1e3\n");
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.settings.volume, 70);
  EXPECT_TRUE(read.settings.fullscreen);
  EXPECT_EQ(read.settings.keys[4], (std::vector<std::string>{"Left Ctrl", "Space"}));
  EXPECT_TRUE(read.settings.keys[0].empty()) << "an empty list unbinds";
  EXPECT_EQ(read.settings.keys[2], (std::vector<std::string>{"A", "Keypad 4"}));
  EXPECT_EQ(read.settings.speed, 1000);
  EXPECT_EQ(read.settings.keys[3], PlayerSettings::DefaultKeys()[3]) << "not named: the default";
}

TEST(SettingsFile, EachDamagedLineIsNamedAndKeepsItsDefault) {
  struct Case {
    std::string line;
    std::string message;  // what the report says after "line 2: "
  };
  const Case cases[] = {
      {"volume = 101", "volume: a whole number from 0 to 100, not \"101\"; the default is used"},
      {"volume = loud", "volume: a whole number from 0 to 100, not \"loud\"; the default is used"},
      {"volume = 5 0", "volume: a whole number from 0 to 100, not \"5 0\"; the default is used"},
      {"volume =", "volume: a whole number from 0 to 100, not \"\"; the default is used"},
      {"scale = -1", "scale: a whole number from 0 to 16, not \"-1\"; the default is used"},
      {"scale = 99999999999999999999",
       "scale: a whole number from 0 to 16, not \"99999999999999999999\"; the default is used"},
      {"mute = maybe", "mute: yes or no, not \"maybe\"; the default is used"},
      {"speed = 0", "speed: a number from 1 to 100000, not \"0\"; the default is used"},
      {"speed = nan", "speed: a number from 1 to 100000, not \"nan\"; the default is used"},
      {"key_repeat_rate = 0", "key_repeat_rate: a whole number from 1 to 100, not \"0\"; the default is used"},
      {"key_fire = Escape",
       "key_fire: no key called \"Escape\" can be bound (see docs/settings.md), not \"Escape\"; the default is used"},
      {"key_fire = F11, Space",
       "key_fire: no key called \"F11\" can be bound (see docs/settings.md), not \"F11, Space\"; the default is used"},
      {"colour = red", "no setting called \"colour\""},
      {"Volume = 3", "no setting called \"Volume\""},
      {"just words", "not a \"key = value\" line: \"just words\""},
      {"\x01\xff\x7f = 1", "no setting called \"???\""},
      {"volume = 20", "volume is set a second time; the first is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const bool again = c.message.find("second time") != std::string::npos;
    const SettingsRead read =
        ParseSettings((again ? "volume = 10\n" : "fullscreen = yes\n") + c.line + "\nmute = yes\n");
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], "line 2: " + c.message);
    EXPECT_EQ(read.settings.volume, again ? 10 : 50);
    EXPECT_EQ(read.settings.scale, 0);
    EXPECT_EQ(read.settings.speed, 500);
    EXPECT_EQ(read.settings.keys[4], std::vector<std::string>{"Space"});
    EXPECT_TRUE(read.settings.mute) << "the lines around it still count";
    EXPECT_EQ(read.settings.fullscreen, !again);
  }
}

TEST(SettingsFile, OneKeyboardKeyGivesOneGameKey) {
  const SettingsRead read = ParseSettings("key_left = A\nkey_fire = a, Space\n");
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0], "key_fire: A is already key_left; it stays that");
  EXPECT_EQ(read.settings.keys[4], std::vector<std::string>{"Space"});
  EXPECT_EQ(read.settings.keys[2], std::vector<std::string>{"A"});
}

TEST(SettingsFile, FilesOnDisk) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "config" / "vordix" / "settings";
  SettingsRead read = LoadSettings(path);
  EXPECT_TRUE(read.problems.empty()) << "no file: the defaults, quietly";
  EXPECT_TRUE(read.settings == PlayerSettings{});

  PlayerSettings settings;
  settings.fullscreen = true;
  std::string error;
  ASSERT_TRUE(SaveSettings(path, settings, error)) << error;
  EXPECT_TRUE(LoadSettings(path).settings == settings);
  EXPECT_FALSE(fs::exists(path.string() + ".new"));

  // Not a settings file at all.
  std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
  read = LoadSettings(path);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("larger than a settings file"), std::string::npos);
  EXPECT_TRUE(read.settings == PlayerSettings{});

  // A folder where the file should be, and a folder that cannot be written.
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder / "settings");
  EXPECT_FALSE(SaveSettings(folder / "settings", settings, error));
  EXPECT_FALSE(error.empty());
  if (geteuid() != 0) {
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    error.clear();
    EXPECT_FALSE(SaveSettings(locked / "settings", settings, error));
    EXPECT_FALSE(error.empty());
    fs::permissions(locked, fs::perms::owner_all);
  }
}

TEST(SettingsFile, WhereTheFileIs) {
  EXPECT_EQ(SettingsPath("/cfg", "/home/p"), fs::path("/cfg/vordix/settings"));
  EXPECT_EQ(SettingsPath("", "/home/p"), fs::path("/home/p/.config/vordix/settings"));
  EXPECT_EQ(SettingsPath("relative", "/home/p"), fs::path("/home/p/.config/vordix/settings"));
  EXPECT_EQ(SettingsPath("", ""), fs::path());
  EXPECT_EQ(SettingsPath("", "relative"), fs::path());
}

}  // namespace
}  // namespace vordix

namespace vordix {
namespace {

TEST(StickySettings, TheCommandLineWinsForItsRunAndIsNotWritten) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "vordix" / "settings";
  std::string error;
  PlayerSettings file;
  file.volume = 20;
  file.scale = 2;
  ASSERT_TRUE(SaveSettings(path, file, error)) << error;
  std::ostringstream errors;
  StickySettings sticky(path, errors);
  Options options;
  options.scale = 5;
  options.fullscreen = true;
  PlayerSettings run = sticky.ForRun(options);
  EXPECT_EQ(run.scale, 5);
  EXPECT_TRUE(run.fullscreen);
  EXPECT_EQ(run.volume, 20);
  // The player turns the sound off, then leaves full screen and comes back.
  run.mute = true;
  sticky.Changed(run);
  PlayerSettings kept = LoadSettings(path).settings;
  EXPECT_TRUE(kept.mute);
  EXPECT_EQ(kept.scale, 2) << "--scale 5 is this run's only";
  EXPECT_FALSE(kept.fullscreen) << "--fullscreen is this run's only";
  run.fullscreen = false;
  sticky.Changed(run);
  EXPECT_FALSE(LoadSettings(path).settings.fullscreen);
  run.fullscreen = true;
  sticky.Changed(run);
  EXPECT_TRUE(LoadSettings(path).settings.fullscreen) << "changed by the player: kept";
  EXPECT_EQ(errors.str(), "");
}

TEST(StickySettings, ADamagedFileIsReportedAndNeverWrittenOver) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "settings";
  const std::string text = "mute = yes\n\nvolume = loud\n";
  std::ofstream(path) << text;
  std::ostringstream errors;
  StickySettings sticky(path, errors);
  PlayerSettings run = sticky.ForRun(Options{});
  EXPECT_TRUE(run.mute);
  EXPECT_EQ(run.volume, 50);
  EXPECT_EQ(errors.str(), "vordix: settings " + path.string() +
                              ": line 3: volume: a whole number from 0 to 100, not \"loud\"; the default is used\n");
  run.mute = false;
  sticky.Changed(run);
  run.mute = true;
  sticky.Changed(run);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
  EXPECT_NE(errors.str().find("is not written while it has lines that cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace vordix
