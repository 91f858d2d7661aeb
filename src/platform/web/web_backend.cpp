#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace vordix {
namespace {

// The longest sleep between two looks at the page's events (keys wait in
// the page meanwhile, so this only bounds how late they are read).
constexpr double kLongestSleepMs = 16;
// Events are looked at no more often than this while the game runs.
constexpr double kPumpGapMs = 3;
// The pass clock wakes the game no more often than this (about a frame);
// the passes due meanwhile run one after the other.
constexpr double kPassWakeGapMs = 16;
// When the game falls this far behind its pass clock (a slow frame), it
// carries on from now rather than rushing through the missed passes.
constexpr double kMostLagMs = 50;
// Reading the clock again within this time first sleeps it away: the game
// polls the clock in a loop when it waits for it to change.
constexpr double kClockReadGapMs = 1;
// A line typed by a key script shows one key at a time, as if typed.
constexpr double kScriptedTypingGapMs = 120;
// Frames go to the canvas at most this often; the browser shows them at its
// own refresh. A frame due within the slack goes out with the wake at hand,
// so that the game wakes about once a frame rather than twice.
constexpr double kFramePeriodMs = 1000.0 / 60.0;
constexpr double kFrameSlackMs = 4;
// While the tab is hidden the game sleeps in steps of this length.
constexpr double kHiddenSleepMs = 100;
// Waits are capped at a year, far beyond any the game asks for.
constexpr double kLongestWaitMs = 365.0 * 24 * 3600 * 1000;

double Capped(double ms) { return std::isfinite(ms) ? std::clamp(ms, 0.0, kLongestWaitMs) : 0.0; }

// The local time of day, in the 18.2 Hz steps of the PC's clock, to the
// hundredth of a second.
float LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::clamp(fraction, 0.0, 0.999);
  const double ticks = std::floor(seconds * 18.2);
  return static_cast<float>(std::round(ticks / 18.2 * 100.0) / 100.0);
}

}  // namespace

WebBackend::WebBackend(const WindowSettings& settings)
    : keyboard_(settings.keyboard),
      passPeriod_(Capped(1000.0 / settings.passesPerSecond)),
      keyPollPeriod_(1000.0 / kKeyPollsPerSecond),
      stepMilliseconds_(settings.stepNanoseconds * 1e-6) {
  nextPass_ = nextFrame_ = lastClockRead_ = lastPump_ = lastPassWake_ = Now();
  vordix_web_sound(std::clamp(settings.volume, 0, 100), kVolumeStep);
}

// The game's clock: real time less the time the tab was hidden, run faster
// while the page asks for it.
double WebBackend::Now() const {
  const double real = emscripten_get_now() - hiddenMs_;
  const double rate = vordix_web_rate();
  if (rate != rate_) {
    clockAtRateChange_ += (real - realAtRateChange_) * rate_;
    realAtRateChange_ = real;
    rate_ = rate;
  }
  return clockAtRateChange_ + (real - realAtRateChange_) * rate_;
}

void WebBackend::Attach(Platform& platform) {
  if (attached_) return;
  attached_ = true;
  vordix_web_attach(platform.screen.data(), platform.palette.data(), &polls_);
}

void WebBackend::Pump(Platform& platform) {
  Attach(platform);
  vordix_web_pump();
  const auto room = [&platform] { return platform.keyBuffer.Size() < KeyBuffer::kCapacity ? 1 : 0; };
  for (int number = vordix_web_take_key(room()); number != -1; number = vordix_web_take_key(room())) {
    const std::string key = KeyOfQueuedNumber(number);
    if (key.empty()) continue;
    if (keyboard_) {
      platform.keyBuffer.Push(key);
    } else if (key == keys::kEsc) {
      // A key script takes no keys from the player, but Esc still ends it.
      EndProgram(0);
    }
  }
}

void WebBackend::WaitUntil(Platform& platform, double deadline) {
  for (;;) {
    double now = Now();
    if (now - lastPump_ >= kPumpGapMs * rate_) {
      Pump(platform);
      lastPump_ = now;
    }
    // Times of the page (frames, sleeps, lag) are real times; the game's
    // clock runs rate_ times as fast.
    if (now >= nextFrame_ - kFrameSlackMs * rate_) {
      vordix_web_present();
      nextFrame_ = now + kFramePeriodMs * rate_;
    }
    if (now >= deadline) return;
    if (vordix_web_hidden() != 0) {
      // A hidden tab stops the game's clock: nothing is made up on return.
      const double start = emscripten_get_now();
      while (vordix_web_hidden() != 0) emscripten_sleep(static_cast<unsigned>(kHiddenSleepMs));
      hiddenMs_ += emscripten_get_now() - start;
      continue;
    }
    const double until = std::min({deadline, nextFrame_, now + kLongestSleepMs * rate_});
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, std::ceil((until - now) / rate_))));
  }
}

void WebBackend::ResumePasses() { nextPass_ = std::max(nextPass_, Now()); }

std::string WebBackend::PollKey(Platform& platform) {
  const double now = Now();
  if (nextPass_ + kMostLagMs * rate_ < now) nextPass_ = now;
  if (nextPass_ > now) {
    // Passes that fall due close together run together: the game sleeps at
    // most once every few milliseconds, well within a frame.
    WaitUntil(platform, std::max(nextPass_, lastPassWake_ + kPassWakeGapMs * rate_));
    lastPassWake_ = Now();
  } else {
    WaitUntil(platform, now);
  }
  // The pause's polls of the keyboard come faster than passes, and only
  // passes of the main loop are counted for the page.
  if (platform.pollKind() == PollKind::kKeyPoll) {
    nextPass_ += keyPollPeriod_;
  } else {
    nextPass_ += passPeriod_;
    polls_ += 1;
  }
  return platform.keyBuffer.Pop();
}

std::string WebBackend::WaitKey(Platform& platform) {
  if (!keyboard_) WaitUntil(platform, Now() + kScriptedTypingGapMs);
  if (keyboard_) vordix_web_line(1);
  while (platform.keyBuffer.Empty()) {
    if (keyboard_) Pick(platform);
    WaitUntil(platform, Now() + kLongestSleepMs);
  }
  std::string key = platform.keyBuffer.Pop();
  if (keyboard_ && key == keys::kEnter) {
    vordix_web_line(0);
    ShowPicker(false);
  }
  ResumePasses();
  return key;
}

void WebBackend::Pick(Platform& platform) {
  ShowPicker(vordix_web_pad_seen() != 0);
  if (!picking_) return;
  for (int pick = vordix_web_take_pick(); pick != -1; pick = vordix_web_take_pick()) {
    if (pick > static_cast<int>(PickerButton::kStart)) continue;
    const std::string key = picker_.Press(static_cast<PickerButton>(pick));
    if (!key.empty()) platform.keyBuffer.Push(key);
  }
  ShowPicker(true);
}

void WebBackend::ShowPicker(bool on) {
  if (!on) {
    if (picking_) vordix_web_overlay(nullptr);
    picking_ = false;
    return;
  }
  if (picking_ && pickerDrawn_ == picker_.moves()) return;
  picking_ = true;
  pickerDrawn_ = picker_.moves();
  overlay_.fill(overlay_colour::kClear);
  picker_.Draw(overlay_);
  vordix_web_overlay(overlay_.data());
}

void WebBackend::BusyWait(Platform& platform, long steps) {
  WaitUntil(platform, Now() + Capped(static_cast<double>(std::max(0L, steps)) * stepMilliseconds_));
  ResumePasses();
}

void WebBackend::PlayNote(Platform& platform, const Note& note) {
  const double start = Now();
  const double toneMs = TicksToMilliseconds(note.toneTicks);
  if (note.frequency > 0) vordix_web_note(note.frequency, toneMs);
  WaitUntil(platform, start + Capped(toneMs + TicksToMilliseconds(note.silenceTicks)));
  ResumePasses();
}

float WebBackend::SecondsSinceMidnight(Platform& platform) {
  const double now = Now();
  if (now - lastClockRead_ < kClockReadGapMs) WaitUntil(platform, now + kClockReadGapMs);
  lastClockRead_ = Now();
  return LocalSecondsSinceMidnight();
}

FileLock WebBackend::LockFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) {
  const bool kept = vordix_web_lock_file(file.c_str()) != 0;
  ResumePasses();  // the wait for the lock is no time of the game's
  if (!kept) return FileLock(file, waiting);
  return FileLock([] { vordix_web_unlock_file(); });
}

}  // namespace vordix
