/*
 * Builds the default settings, the default key lists and the docs' table by walking kSettingRows.
 * A row's kind decides which of its member pointers and fields are read, so a row must fill those
 * its kind uses. DefaultKeyBindings splits the key lists that JoinedKeys can put together again,
 * both with a comma and one space.
 */
#include "platform/settings_table.h"

#include <cmath>

namespace vordix {
namespace {

// A number of the table as the docs write it: 500, not 500.000000.
std::string Plain(double value) { return std::to_string(static_cast<long long>(std::floor(value))); }

}  // namespace

PlayerSettings::PlayerSettings() : keys(DefaultKeyBindings()) {
  // The plain members have no initial value of their own: one without a row in the table would
  // stay unset.
  for (const SettingRow& row : kSettingRows) {
    switch (row.kind) {
      case SettingKind::kWhole: this->*row.whole = static_cast<int>(row.byDefault); break;
      case SettingKind::kYesNo: this->*row.yesNo = row.byDefault != 0; break;
      case SettingKind::kNumber: this->*row.number = row.byDefault; break;
      // The constructor's initialiser has already filled the keys.
      case SettingKind::kKeys: break;
    }
  }
}

KeyBindings PlayerSettings::DefaultKeys() { return DefaultKeyBindings(); }

KeyBindings DefaultKeyBindings() {
  KeyBindings bindings;
  for (const SettingRow& row : kSettingRows) {
    if (row.kind != SettingKind::kKeys) continue;
    std::string_view list = row.defaultKeys;
    auto& keys = bindings[static_cast<std::size_t>(row.gameKey)];
    while (!list.empty()) {
      // "Up, Keypad 8" is cut at 2 into "Up"; the rest, from 4 on, has no separator, so it is
      // taken whole and ends the loop. An empty list gives no keys.
      const std::size_t comma = list.find(", ");
      keys.emplace_back(list.substr(0, comma));
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
    }
  }
  return bindings;
}

std::string JoinedKeys(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text;
}

std::string SettingsMarkdown() {
  std::string text = "| key | values | default | what it does |\n|---|---|---|---|\n";
  for (const SettingRow& row : kSettingRows) {
    std::string values;
    std::string byDefault;
    switch (row.kind) {
      case SettingKind::kWhole:
      case SettingKind::kNumber:
        values = Plain(row.low) + " to " + Plain(row.high);
        byDefault = Plain(row.byDefault);
        break;
      case SettingKind::kYesNo:
        values = "yes, no";
        byDefault = row.byDefault != 0 ? "yes" : "no";
        break;
      case SettingKind::kKeys:
        values = "key names";
        byDefault = row.defaultKeys.empty() ? "(none)" : std::string(row.defaultKeys);
        break;
    }
    text += "| `" + std::string(row.key) + "` | " + values + " | " + byDefault + " | " + std::string(row.doc) + " |\n";
  }
  return text;
}

}  // namespace vordix
