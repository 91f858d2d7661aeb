// The settings file: what it reads, how a damaged one is reported (line by
// line, the defaults kept), and that what is written reads back the same.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/settings_file.h"
#include "app/sticky_settings.h"

#include <atomic>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "support/test_game.h"

namespace vordix {
namespace {

namespace fs = std::filesystem;

// Two sets go through the writer and the reader: the defaults, and one with values at the ends of
// their ranges, a fraction and two keys for one action. A field the writer dropped would come back
// as its default and show up, as with volume 0 against 50 or speed 812.5 against 500.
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
  // The position in the list decides the action: index 0 is key_up, 2 is key_left and 4 is
  // key_fire.
  changed.keys = {{{"W"}, {"S"}, {"A", "Left"}, {"D"}, {"Left Ctrl", "Right Ctrl"}, {"P", "Keypad ."}}};
  for (const PlayerSettings& settings : {PlayerSettings{}, changed}) {
    const SettingsRead read = ParseSettings(FormatSettings(settings));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    EXPECT_TRUE(read.settings == settings);
  }
}

// The text mixes what hand editing brings: a comment, blank lines, both kinds of line end, stray
// or missing blanks, and values and key names in another case.
TEST(SettingsFile, ReadsWhatAPersonWrites) {
  const SettingsRead read = ParseSettings(
      "# mine\r\n\n  volume=  70  \nfullscreen = On\r\nkey_fire = left ctrl,space\nkey_up=\nkey_left = a , keypad 4\n"
      "speed = 1e3\n");
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.settings.volume, 70);
  EXPECT_TRUE(read.settings.fullscreen);
  // Key names match in any case and come back in their standard spelling, so "left ctrl" is kept
  // as "Left Ctrl".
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
  // The numbers lie just outside their ranges, or are far too long to fit an integer, or are not
  // numbers. Names of settings must match in case, unlike names of keys. Each of the three
  // unprintable bytes is shown as one question mark.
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
    // A repeated setting needs an earlier line to repeat, so that case starts with "volume = 10"
    // instead of the fullscreen line. The volume expected is then 10, not the default 50, and
    // fullscreen stays off.
    const bool again = c.message.find("second time") != std::string::npos;
    const SettingsRead read =
        ParseSettings((again ? "volume = 10\n" : "fullscreen = yes\n") + c.line + "\nmute = yes\n");
    // This has to be an ASSERT, as the next check reads the first element.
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

// The earlier line wins. "a" in key_fire is the same key as "A" in key_left, so it is dropped from
// key_fire, while Space beside it stays bound. The report names both settings and has no line
// number.
TEST(SettingsFile, OneKeyboardKeyGivesOneGameKey) {
  const SettingsRead read = ParseSettings("key_left = A\nkey_fire = a, Space\n");
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0], "key_fire: A is already key_left; it stays that");
  EXPECT_EQ(read.settings.keys[4], std::vector<std::string>{"Space"});
  EXPECT_EQ(read.settings.keys[2], std::vector<std::string>{"A"});
}

TEST(SettingsFile, FilesOnDisk) {
  testing::TempDir dir;
  // Neither of the two folders above the file exists yet, so the first save has to make them.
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
  // The single report is about the size and not about a line without an equals sign, so the size
  // is judged before the lines are.
  read = LoadSettings(path);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("larger than a settings file"), std::string::npos);
  EXPECT_TRUE(read.settings == PlayerSettings{});

  // A folder where the file should be, and a folder that cannot be written.
  const fs::path folder = dir.path() / "folder";
  // A folder bearing the file's own name cannot be replaced by a file, so the save must fail and
  // say so.
  fs::create_directories(folder / "settings");
  EXPECT_FALSE(SaveSettings(folder / "settings", settings, error));
  EXPECT_FALSE(error.empty());
  // Permission bits do not hold root back, so this part would see the save succeed there.
  if (geteuid() != 0) {
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The text of the failure above is still in the string; without clearing it the last check
    // would pass on that alone.
    error.clear();
    EXPECT_FALSE(SaveSettings(locked / "settings", settings, error));
    EXPECT_FALSE(error.empty());
    fs::permissions(locked, fs::perms::owner_all);
  }
}

// The first argument is the configuration folder and the second the home folder. An absolute first
// one is used as it stands; an empty or relative one gives way to .config under the home folder.
// If that is not absolute either, the path is empty, meaning there is no place for the file.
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

// ForRun lays the options over what the file holds, and Changed gets the whole set back after the
// player alters something. Only what differs from the set before counts as the player's choice, so
// values from the command line stay out of the file.
TEST(StickySettings, TheCommandLineWinsForItsRunAndIsNotWritten) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "vordix" / "settings";
  std::string error;
  PlayerSettings file;
  file.volume = 20;
  file.scale = 2;
  // The file must be there before StickySettings is built from its path, or the run would start
  // from the defaults.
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
  // Only the sound differs from what ForRun gave. The file therefore gains mute and keeps its own
  // scale of 2 and its window mode.
  sticky.Changed(run);
  PlayerSettings kept = LoadSettings(path).settings;
  EXPECT_TRUE(kept.mute);
  EXPECT_EQ(kept.scale, 2) << "--scale 5 is this run's only";
  EXPECT_FALSE(kept.fullscreen) << "--fullscreen is this run's only";
  run.fullscreen = false;
  sticky.Changed(run);
  EXPECT_FALSE(LoadSettings(path).settings.fullscreen);
  run.fullscreen = true;
  // The same value that came from the option is now written, because it differs from the false
  // passed just before.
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
  // The second change returns to the value in the file. The byte comparison below still tells a
  // rewrite from no write, since a rewrite would lose the blank line and the word "loud".
  run.mute = true;
  sticky.Changed(run);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
  EXPECT_NE(errors.str().find("is not written while it has lines that cannot be read"), std::string::npos);
}

// Settings files as a dotfile manager, a careless editor or a hostile user
// leave them: each is read as far as it can be, and written through or left
// alone, never replaced by a plain file behind the player's back.
TEST(SettingsFile, HostileAndCarelessFiles) {
  testing::TempDir dir;
  const std::string text = "volume = 70\n";
  struct Case {
    const char* named;
    // Builds the thing under test at the path given, inside a folder that is otherwise empty.
    std::function<void(const fs::path& settings)> make;
    int volumeRead;    // what the game starts with
    bool problem;      // reported on the terminal
    bool written;      // a change reaches the file
    std::string note;  // what the window says when the change is not kept
  };
  // The target lies outside the numbered folders, so the count of what is left beside the settings
  // does not meet it.
  const fs::path real = dir.path() / "dotfiles" / "vordix-settings";
  // What cannot be read gives volume 50, the default, and a report at the start. The read-only
  // file differs: it is read without a word, and the player hears of it only when a change is not
  // kept.
  const Case cases[] = {
      {"a plain file", [&](const fs::path& p) { std::ofstream(p) << text; }, 70, false, true, ""},
      {"a link to a file kept elsewhere",
       [&](const fs::path& p) {
         fs::create_directories(real.parent_path());
         std::ofstream(real) << text;
         fs::create_symlink(real, p);
       },
       70, false, true, ""},
      {"a byte-order mark first", [&](const fs::path& p) { std::ofstream(p) << "\xEF\xBB\xBF" << text; }, 70, false,
       true, ""},
      {"read-only",
       [&](const fs::path& p) {
         std::ofstream(p) << text;
         // The folder stays writable, so putting a new file in its place would work. The note
         // shows that the file's own bits are respected all the same.
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       70, false, false, "Not saved: settings file is read-only"},
      {"a pipe", [&](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 50, true, false,
       "Not saved: settings file not read\nnot a regular file"},
      {"a link that leads to itself (unreadable, even for root)",
       [&](const fs::path& p) { fs::create_symlink(p.filename(), p); }, 50, true, false,
       "Not saved: settings file not read\n" + std::string(std::strerror(ELOOP))},
      {"a folder", [&](const fs::path& p) { fs::create_directories(p); }, 50, true, false,
       "Not saved: settings file not read\nnot a regular file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder for each case, named 1, 2 and so on, keeps the leavings of one case out of the
    // next.
    const fs::path folder = dir.path() / std::to_string(++n);
    fs::create_directories(folder);
    const fs::path path = folder / "settings";
    c.make(path);
    std::error_code code;
    // This is where the bytes really lie: the target for a link that leads somewhere, the path
    // itself otherwise. The link to itself must not reach canonical, which would throw; exists
    // with an error code answers false for it.
    const fs::path lying = fs::is_symlink(path) && fs::exists(path, code) ? fs::canonical(path) : path;
    std::ostringstream errors;
    StickySettings sticky(path, errors);
    PlayerSettings run = sticky.ForRun(Options{});
    EXPECT_EQ(run.volume, c.volumeRead) << c.named;
    EXPECT_EQ(!errors.str().empty(), c.problem) << c.named << ": " << errors.str();
    // The window's note at the start and the terminal's report go together: both are there or
    // neither is.
    EXPECT_EQ(sticky.StartNote().empty(), !c.problem) << c.named;
    run.mute = true;
    EXPECT_EQ(sticky.Changed(run), c.note) << c.named;
    if (c.written) {
      // The file is read again from disk. The old volume of 70 must stand beside the new mute, so
      // saving one change does not drop the rest.
      EXPECT_TRUE(LoadSettings(path).settings.mute) << c.named;
      EXPECT_EQ(LoadSettings(path).settings.volume, 70) << c.named;
    }
    // Of the cases that are not written, only the read-only one is a regular file; a pipe, a
    // folder and the looping link have no text to compare.
    if (fs::is_regular_file(lying, code) && !c.written) {
      std::ifstream in(lying);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text) << c.named;
    }
    // The cases are picked by the word "link" in their names, so a new case with a link needs that
    // word to get this check.
    if (std::string(c.named).find("link") != std::string::npos) {
      EXPECT_TRUE(fs::is_symlink(path)) << "the link is kept";
    }
    // Nothing left beside the file.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename(), "settings") << c.named;
    }
  }
}

// Runs `body` as a player, who is not root: as root (as CI runs) in a child
// process as the user nobody, who owns `folder`, so that permissions hold
// as they do for a player. Failures in the child fail the test.
void AsPlayer(const fs::path& folder, const std::function<void()>& body) {
  // An ordinary user is already held by permissions, so the body runs here, in the test's own
  // process.
  if (geteuid() != 0) return body();
  constexpr uid_t kNobody = 65534;
  // The user nobody must be able to pass through each folder above this one. If one is closed, the
  // body would fail for that reason and not for the one under test, so it is skipped with a
  // message.
  for (fs::path up = folder.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path()) {
    struct stat above {};
    if (::stat(up.c_str(), &above) != 0 || (above.st_mode & S_IXOTH) == 0) {
      std::printf("the player's part is skipped: %s is closed to other users\n", up.c_str());
      return;
    }
  }
  // Only the folder itself changes hands, and it must happen before the child gives up root. What
  // was already inside keeps its owner.
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  // Giving up root cannot be taken back, so it is done in a child and the tests that follow keep
  // their rights. The child works on a copy of the memory, which is why the body can use the
  // test's variables.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The order matters: once setuid has dropped root, the process may no longer change its
    // groups.
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    if (dropped) body();
    // _exit does not write out buffered output, so the child's failure messages would be lost
    // without this. The child then leaves with 2 if it could not become nobody, 1 if a check
    // failed and 0 otherwise, without going on to the remaining tests.
    std::fflush(stdout);
    ::_exit(!dropped ? 2 : ::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal did not exit normally, so it counts as a failure as well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's part failed (status " << status << ")";
}

// A file that cannot be read is not written over, and the reason is given
// on the terminal and in the window.
TEST(SettingsFile, AnUnreadableFileIsNotWrittenOver) {
  testing::TempDir dir;
  AsPlayer(dir.path(), [&] {
    const fs::path path = dir.path() / "settings";
    std::ofstream(path) << "volume = 70\n";
    // The file may be written but not read. Writing over it would work, so the refusal has to come
    // from the failed read at the start.
    fs::permissions(path, fs::perms::owner_write);
    std::ostringstream errors;
    StickySettings sticky(path, errors);
    EXPECT_NE(errors.str().find(path.string() + ": cannot be read: Permission denied"), std::string::npos)
        << errors.str();
    EXPECT_EQ(sticky.StartNote(), "Settings not read; not saved\nPermission denied");
    PlayerSettings run = sticky.ForRun(Options{});
    run.mute = true;
    EXPECT_EQ(sticky.Changed(run), "Not saved: settings file not read\nPermission denied");
    // The rights are given back so that the test can read the file and find the old volume in it.
    fs::permissions(path, fs::perms::owner_all);
    EXPECT_EQ(LoadSettings(path).settings.volume, 70);
  });
}

// A change the system refuses to write: the terminal's line names the file
// (or the folder that could not be made) and the system's reason, and so
// does the window's note; nothing is left behind.
TEST(SettingsFile, AChangeTheSystemRefusesSaysWhy) {
  testing::TempDir dir;
  // A plain file stands where a folder is needed, so making "plain/vordix" fails with ENOTDIR.
  std::ofstream(dir.path() / "plain") << "not a folder\n";
  // File names on the usual Linux file systems end at 255 bytes. A name of 250 fits, but six more
  // characters for a temporary would make 256.
  const std::string longName(250, 's');  // room for the file, none for a temporary beside it
  struct Case {
    const char* named;
    fs::path settings;
    std::string line;  // for the terminal
    int reason;        // the system's, in the window's second line
  };
  const fs::path blocked = dir.path() / "plain" / "vordix";
  const Case cases[] = {
      {"a file where its folder should be", blocked / "settings",
       "cannot make the folder " + blocked.string() + " for the settings: " + std::strerror(ENOTDIR), ENOTDIR},
      {"a name that leaves no room for a temporary", dir.path() / longName,
       "cannot write " + (dir.path() / longName).string() + ": " + std::strerror(ENAMETOOLONG), ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    std::string error;
    std::string note;
    // The two texts differ: the terminal's line names the path, while the note for the window
    // leaves it out and puts the system's reason on a second line.
    EXPECT_FALSE(SaveSettings(c.settings, PlayerSettings{}, error, &note)) << c.named;
    EXPECT_EQ(error, c.line) << c.named;
    EXPECT_EQ(note, "Not saved: cannot write settings\n" + std::string(std::strerror(c.reason))) << c.named;
  }
  // In a window: the note it shows, and the line on the terminal.
  std::ostringstream errors;
  StickySettings sticky(cases[1].settings, errors);
  // The file does not exist, which is no problem at the start, so the run begins with the defaults
  // and trouble comes only with the first change.
  PlayerSettings run = sticky.ForRun(Options{});
  run.mute = true;
  EXPECT_EQ(sticky.Changed(run), "Not saved: cannot write settings\n" + std::string(std::strerror(ENAMETOOLONG)));
  EXPECT_EQ(errors.str(), "vordix: settings not kept: " + cases[1].line + "\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
  // Neither the long name, nor a temporary, nor a folder may remain; only the file made by the
  // test is there.
  EXPECT_EQ(left, std::vector<std::string>{"plain"});
  // A folder the player may not write.
  AsPlayer(dir.path(), [&] {
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    // The folder can be entered and listed but takes no new file, so the save is refused with
    // EACCES.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    std::string note;
    EXPECT_FALSE(SaveSettings(locked / "settings", PlayerSettings{}, error, &note));
    EXPECT_EQ(error, "cannot write " + (locked / "settings").string() + ": " + std::strerror(EACCES));
    EXPECT_EQ(note, "Not saved: cannot write settings\n" + std::string(std::strerror(EACCES)));
    fs::permissions(locked, fs::perms::owner_all);
  });
}

// Two windows saving at once each use a temporary of their own: every
// save lands whole.
TEST(SettingsFile, SavesAtOnceEachLandWhole) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "settings";
  std::vector<std::thread> savers;
  std::atomic<int> failed{0};
  for (int t = 0; t < 4; ++t) {
    // The thread's number is captured by value because the loop goes on changing it; the path and
    // the counter are shared by reference.
    savers.emplace_back([&, t] {
      PlayerSettings settings;
      settings.volume = t * 10;
      for (int i = 0; i < 50; ++i) {
        std::string error;
        // The threads only count failures, in an atomic, and the check is made once they have been
        // joined.
        if (!SaveSettings(path, settings, error)) ++failed;
      }
    });
  }
  for (std::thread& saver : savers) saver.join();
  EXPECT_EQ(failed, 0);
  const SettingsRead read = LoadSettings(path);
  EXPECT_TRUE(read.problems.empty());
  // Four threads write 0, 10, 20 and 30, fifty times each. Which save comes last is open, so the
  // check asks only for a file without problems and a multiple of ten.
  EXPECT_EQ(read.settings.volume % 10, 0);
  // After 200 saves the settings file must be the only entry, so no temporary has stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vordix
