// The table of options against what is made from it: --help, the docs'
// tables of options and the defaults the window starts with.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "app/help_text.h"
#include "app/option_table.h"
#include "app/parse_options.h"
#include "app/run.h"
#include "app/settings_file.h"
#include "platform/window_settings.h"

namespace vordix {
namespace {

// The docs are read from the source tree, two levels above the test data, so that tree must be
// there when the tests run.
const std::string kSourceDir = std::string(VORDIX_TEST_DATA_DIR) + "/../..";

// The Markdown table that starts with the line `| option | meaning |` in the
// file, up to its first line that is not a table row; empty when there is none.
std::string OptionsTableIn(const std::string& file) {
  std::ifstream in(kSourceDir + "/" + file);
  EXPECT_TRUE(in) << file;
  std::string line;
  std::string table;
  bool inside = false;
  while (std::getline(in, line)) {
    // The heading has to match exactly. The same pass goes on to append it, so it is part of the
    // result.
    if (line == "| option | meaning |") inside = true;
    if (!inside) continue;
    // Reached only once the table has begun, so text before it is skipped and later tables are
    // ignored.
    if (line.empty() || line[0] != '|') break;
    table += line + "\n";
  }
  return table;
}

TEST(OptionTable, TheDocsListTheOptionsAsTheTableSays) {
  for (const char* file : {"docs/command_line.md", "README.md"}) {
    // Compared byte for byte, so a change to an option has to be carried into both documents; the
    // failure message prints the rows they need.
    EXPECT_EQ(OptionsTableIn(file), OptionsMarkdown())
        << file << " has drifted from src/app/option_table.cpp; its table of options should read:\n"
        << OptionsMarkdown();
  }
}

TEST(OptionTable, HelpShowsEveryOptionOnceWithItsDefault) {
  const std::string help = HelpText();
  std::set<std::string_view> names;
  for (const OptionEntry& entry : OptionTable()) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
    // The usage as help prints it: a new line, two spaces, the short name and a comma if there is
    // one, then the long name and its value. The space added in the search below keeps a name from
    // matching the start of a longer one.
    std::string usage =
        "\n  " + (entry.shortName.empty() ? "" : std::string(entry.shortName) + ", ") + std::string(entry.name);
    if (!entry.valueName.empty()) usage += " " + std::string(entry.valueName);
    EXPECT_NE(help.find(usage + " "), std::string::npos) << entry.name;
    EXPECT_FALSE(entry.help.empty()) << entry.name;
    if (!entry.defaultText.empty()) {
      // The closing bracket is left out of the search, so help may say more after the default.
      EXPECT_NE(help.find("(default " + entry.defaultText), std::string::npos) << entry.name;
    }
    // Compares addresses, so OptionTable and FindOption must give out the same stored entries, not
    // copies.
    EXPECT_EQ(FindOption(entry.name), &entry);
    if (!entry.shortName.empty()) { EXPECT_EQ(FindOption(entry.shortName), &entry); }
  }
  EXPECT_EQ(FindOption("--nothing"), nullptr);
  // Every help line fits an 80-column terminal.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(OptionTable, DefaultsAreTheWindowsOwn) {
  const WindowSettings window;
  // The defaults stand both as text in the option table and as numbers in WindowSettings. Each is
  // held against the same values here, so changing one means changing the table, the struct and
  // this test together.
  const struct {
    const char* name;
    std::string value;
  } cases[] = {
      {"--speed", "500"},
      {"--step", "3000"},
      {"--volume", "50"},
      {"--sound-holds", "on"},
  };
  for (const auto& c : cases) {
    // Stops the test here, since the next line dereferences the result.
    ASSERT_NE(FindOption(c.name), nullptr) << c.name;
    EXPECT_EQ(FindOption(c.name)->defaultText, c.value) << c.name;
  }
  EXPECT_EQ(window.passesPerSecond, 500);
  EXPECT_EQ(window.stepNanoseconds, 3000);
  EXPECT_EQ(window.volume, 50);
  EXPECT_TRUE(window.soundHolds);

  // Not given: nothing, so that the settings file or the default holds.
  std::string error;
  const std::optional<Options> none = ParseOptions({}, error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->passesPerSecond);
  EXPECT_FALSE(none->stepNanoseconds);
  EXPECT_FALSE(none->scale);
  EXPECT_FALSE(none->volume);
  EXPECT_FALSE(none->soundHolds);
}

TEST(OptionTable, SoundHoldsIsOnOrOff) {
  const struct {
    const char* value;
    std::optional<bool> holds;  // nothing: refused
  } cases[] = {{"on", true},          {"off", false},        {"", std::nullopt},
               {"yes", std::nullopt}, {"OFF", std::nullopt}, {"on ", std::nullopt}};
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Options> options = ParseOptions({"--sound-holds", c.value}, error);
    EXPECT_EQ(options.has_value(), c.holds.has_value()) << c.value << ": " << error;
    if (options && c.holds) {
      EXPECT_EQ(options->soundHolds, c.holds);
      // The choice must also survive the step from options to window settings.
      EXPECT_EQ(WindowSettingsOf(*options).soundHolds, *c.holds);
    }
    if (!c.holds) EXPECT_NE(error.find("on or off"), std::string::npos) << error;
  }
}

TEST(OptionTable, SettingsKeysAreKeysOfTheSettingsFile) {
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.settingsKey.empty()) continue;
    // The value 1 may not suit every setting, so other complaints are let through; only an unknown
    // key fails the test.
    const SettingsRead read = ParseSettings(std::string(entry.settingsKey) + " = 1\n");
    for (const std::string& problem : read.problems) {
      EXPECT_EQ(problem.find("no setting called"), std::string::npos) << entry.name << ": " << problem;
    }
  }
}

}  // namespace
}  // namespace vordix
