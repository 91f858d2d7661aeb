#include "platform/real_time_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/time_of_day.h"

namespace vordix {
namespace {

// The frames' grid until the adapter knows the display's rate.
constexpr double kFramesPerSecond = 60;
// The longest sleep between two looks at the player's input while a line is
// typed.
constexpr auto kLongestSleep = std::chrono::milliseconds(10);
// Reading the clock again within this time first sleeps it away: the game
// polls the clock in a loop when it waits for it to change.
constexpr auto kClockReadGap = std::chrono::milliseconds(1);
// The cursor of a line being typed is on, then off, this long each.
constexpr auto kCursorBlink = std::chrono::milliseconds(266);
// A line typed by a key script shows one key at a time, as if typed.
constexpr auto kScriptedTypingGap = std::chrono::milliseconds(120);

}  // namespace

std::chrono::steady_clock::duration ClockDuration(double seconds) {
  const double capped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 365.0 * 24 * 3600) : 0.0;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(capped));
}

RealTimeBackend::RealTimeBackend(const WindowSettings& settings, Time start)
    : keyboard_(settings.keyboard),
      soundHolds_(settings.soundHolds),
      controls_(settings.keyRepeatDelay, settings.keyRepeatRate),
      stepSeconds_(settings.stepNanoseconds * 1e-9),
      clock_(ClockDuration(1.0 / settings.passesPerSecond), ClockDuration(1.0 / kKeyPollsPerSecond),
             ClockDuration(1.0 / kFramesPerSecond), start),
      lastClockRead_(start) {}

void RealTimeBackend::WaitUntil(Time deadline) { clock_.WaitUntil(*this, deadline); }

void RealTimeBackend::ResumePasses() { clock_.Resume(Now()); }

void RealTimeBackend::Hush() {
  controls_.Hush();
  if (platform_ != nullptr) platform_->keyBuffer.DropRepeats();
}

FileLock RealTimeBackend::LockFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) {
  Hush();
  return KeepFile(file, waiting);
}

std::string RealTimeBackend::PollKey(Platform& platform, PollKind kind) {
  Use(platform);
  clock_.Poll(*this, kind);
  if (kind == PollKind::kPass) passes_ += 1;
  std::string key = platform.keyBuffer.Pop();
  if (!key.empty() && keyboard_) {
    clock_.KeyRead();
    KeyRead();
  }
  return key;
}

std::string RealTimeBackend::WaitKey(Platform& platform) {
  Use(platform);
  if (!keyboard_) WaitUntil(Now() + kScriptedTypingGap);
  if (!reading_) {
    // What was held before the line began types nothing into it.
    Hush();
    reading_ = true;
  }
  Typing(true);
  const Time start = Now();
  while (platform.keyBuffer.Empty()) {
    platform.ShowLineCursor((Now() - start) / kCursorBlink % 2 == 0);
    WaitUntil(Now() + kLongestSleep);
  }
  std::string key = platform.keyBuffer.Pop();
  if (key == keys::kEnter) {
    reading_ = false;
    Typing(false);
  }
  ResumePasses();
  return key;
}

void RealTimeBackend::BusyWait(Platform& platform, long steps) {
  Use(platform);
  HoldBegins();
  WaitUntil(Now() + ClockDuration(static_cast<double>(std::max(0L, steps)) * stepSeconds_));
  HoldEnds();
  ResumePasses();
}

void RealTimeBackend::PlayNote(Platform& platform, const Note& note) {
  Use(platform);
  if (!soundHolds_) {
    // The note sounds while the game goes on; the game sees no difference.
    Sound(note);
    return;
  }
  const Time start = Now();
  HoldBegins();
  Sound(note);
  WaitUntil(start +
            ClockDuration((TicksToMilliseconds(note.toneTicks) + TicksToMilliseconds(note.silenceTicks)) / 1000));
  HoldEnds();
  ResumePasses();
}

float RealTimeBackend::SecondsSinceMidnight(Platform& platform) {
  Use(platform);
  const Time now = Now();
  if (now - lastClockRead_ < kClockReadGap) WaitUntil(now + kClockReadGap);
  lastClockRead_ = Now();
  return LocalSecondsSinceMidnight();
}

}  // namespace vordix
