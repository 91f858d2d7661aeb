// The table of settings against what is made from it: the docs' table, the
// file the game writes, and the defaults a window and the page start with.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/settings_file.h"
#include "platform/settings_table.h"
#include "platform/window_settings.h"

namespace vordix {
namespace {

// The Markdown table of docs/settings.md that starts at its header line, up
// to its first line that is not a table row.
std::string SettingsTableInDocs() {
  std::ifstream in(std::string(VORDIX_TEST_DATA_DIR) + "/../../docs/settings.md");
  EXPECT_TRUE(in);
  std::string line;
  std::string table;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == "| key | values | default | what it does |") inside = true;
    if (!inside) continue;
    if (line.empty() || line[0] != '|') break;
    table += line + "\n";
  }
  return table;
}

TEST(SettingsTable, TheDocsListTheSettingsAsTheTableSays) {
  EXPECT_EQ(SettingsTableInDocs(), SettingsMarkdown())
      << "docs/settings.md has drifted from src/platform/settings_table.h; its table should read:\n"
      << SettingsMarkdown();
}

TEST(SettingsTable, EveryRowIsWholeAndWrittenOnce) {
  std::set<std::string_view> keys;
  std::set<int> gameKeys;
  const std::string written = FormatSettings(PlayerSettings{});
  for (const SettingRow& row : kSettingRows) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.key << " twice";
    EXPECT_FALSE(row.doc.empty()) << row.key;
    const int targets = (row.whole != nullptr) + (row.yesNo != nullptr) + (row.number != nullptr) + (row.gameKey >= 0);
    EXPECT_EQ(targets, 1) << row.key << " must go into exactly one member";
    if (row.kind == SettingKind::kKeys) { EXPECT_TRUE(gameKeys.insert(row.gameKey).second) << row.key; }
    if (row.kind == SettingKind::kWhole || row.kind == SettingKind::kNumber) {
      EXPECT_LE(row.low, row.byDefault) << row.key;
      EXPECT_LE(row.byDefault, row.high) << row.key;
    }
    EXPECT_NE(written.find("\n" + std::string(row.key) + " = "), std::string::npos) << row.key;
  }
  EXPECT_EQ(gameKeys.size(), static_cast<std::size_t>(kBindableKeys));
}

// The window starts with the table's defaults (and so does the page, which
// is given the same settings).
TEST(SettingsTable, TheWindowStartsWithTheTablesDefaults) {
  const WindowSettings window;
  const PlayerSettings player;
  EXPECT_EQ(window.volume, player.volume);
  EXPECT_EQ(window.passesPerSecond, player.speed);
  EXPECT_EQ(window.keyRepeatDelay, player.keyRepeatDelay);
  EXPECT_EQ(window.keyRepeatRate, player.keyRepeatRate);
  EXPECT_EQ(window.scale, player.scale);
  EXPECT_EQ(window.fullscreen, player.fullscreen);
  EXPECT_EQ(window.integerScale, player.integerScale);
  EXPECT_EQ(window.mute, player.mute);
  EXPECT_EQ(window.keyBindings, player.keys);
  // As the docs have them.
  EXPECT_EQ(player.volume, 50);
  EXPECT_EQ(player.speed, 500);
  EXPECT_EQ(player.keyRepeatDelay, 250);
  EXPECT_EQ(player.keyRepeatRate, 30);
  EXPECT_EQ(player.keys[0], (std::vector<std::string>{"Up", "Keypad 8"}));
  EXPECT_TRUE(player.keys[5].empty());
}

}  // namespace
}  // namespace vordix
