/*
 * Keeps what the settings file holds (stored_) apart from what this run uses (run_), where
 * command-line options come on top. ForRun makes the second from the first and must come before
 * Changed, which compares the window's new choices with run_ and carries only the differences to
 * the file. A file that had problems when read is not written for the whole run.
 */
#include "app/sticky_settings.h"

namespace vordix {

StickySettings::StickySettings(std::filesystem::path path, std::ostream& errors)
    : path_(std::move(path)), errors_(errors) {
  if (path_.empty()) return;
  const SettingsRead read = LoadSettings(path_);
  stored_ = read.settings;
  damaged_ = !read.problems.empty();
  for (const std::string& problem : read.problems) {
    errors_ << "vordix: settings " << path_.string() << ": " << problem << '\n';
  }
  if (read.unreadable) {
    startNote_ = "Settings not read; not saved\n" + read.unreadableReason;
    blockedNote_ = "Not saved: settings file not read\n" + read.unreadableReason;
  } else if (read.problems.size() == 1 && read.problems[0].rfind("line ", 0) == 0) {
    const std::string line = read.problems[0].substr(5, read.problems[0].find(':') - 5);
    startNote_ = "Settings line " + line + " ignored; not saved";
    blockedNote_ = "Not saved: settings line " + line + " is bad";
  } else if (!read.problems.empty()) {
    startNote_ = std::to_string(read.problems.size()) + " settings problems; not saved";
    blockedNote_ = "Not saved: settings has bad lines";
  }
}

PlayerSettings StickySettings::ForRun(const Options& options) {
  PlayerSettings run = stored_;
  run.scale = options.scale.value_or(run.scale);
  // These two options can only turn a setting on; without them the file's choice stands.
  if (options.integerScale) run.integerScale = true;
  if (options.fullscreen) run.fullscreen = true;
  run.volume = options.volume.value_or(run.volume);
  run.soundHolds = options.soundHolds.value_or(run.soundHolds);
  run.speed = options.passesPerSecond.value_or(run.speed);
  run_ = run;
  return run;
}

std::string StickySettings::Changed(const PlayerSettings& now) {
  const PlayerSettings before = run_;
  const PlayerSettings& after = now;
  run_ = now;
  if (path_.empty()) return "";
  PlayerSettings next = stored_;
  // Compared with the run, not the file: with 80 stored and a run started at volume 20, going full
  // screen leaves the volume unchanged, so 80 stays in the file.
  if (after.scale != before.scale) next.scale = after.scale;
  if (after.fullscreen != before.fullscreen) next.fullscreen = after.fullscreen;
  if (after.volume != before.volume) next.volume = after.volume;
  if (after.mute != before.mute) next.mute = after.mute;
  if (next == stored_) return "";
  if (damaged_) {
    // What the player wrote is not thrown away.
    if (!told_)
      errors_ << "vordix: settings " << path_.string() << " is not written while it has lines that cannot be read\n";
    // The terminal hears of trouble once, while the window gets its note each time.
    told_ = true;
    return blockedNote_;
  }
  std::string error;
  std::string note;
  if (!SaveSettings(path_, next, error, &note)) {
    if (!told_) errors_ << "vordix: settings not kept: " << error << '\n';
    told_ = true;
    return note;
  }
  // Set only after a successful save, so it goes on matching the file.
  stored_ = next;
  return "";
}

void ApplyStickySettings(const Options& options, WindowSettings& settings, std::ostream& errors) {
  // Shared with the callback below, which keeps it alive after this function returns; `errors`
  // must last as long.
  auto sticky = std::make_shared<StickySettings>(ThisProcessSettingsPath(), errors);
  const PlayerSettings run = sticky->ForRun(options);
  settings.scale = run.scale;
  settings.integerScale = run.integerScale;
  settings.fullscreen = run.fullscreen;
  settings.passesPerSecond = run.speed;
  settings.volume = run.volume;
  settings.mute = run.mute;
  settings.soundHolds = run.soundHolds;
  settings.keyRepeatDelay = run.keyRepeatDelay;
  settings.keyRepeatRate = run.keyRepeatRate;
  for (std::size_t k = 0; k < settings.keyBindings.size(); ++k) settings.keyBindings[k] = run.keys[k];
  settings.startNote = sticky->StartNote();
  settings.choicesChanged = [sticky, run](const WindowChoices& choices) {
    // Starts from the run's settings, so those the window does not report, such as key bindings,
    // stay as they were.
    PlayerSettings now = run;
    now.fullscreen = choices.fullscreen;
    now.scale = choices.scale;
    now.volume = choices.volume;
    now.mute = choices.mute;
    return sticky->Changed(now);
  };
}

}  // namespace vordix
