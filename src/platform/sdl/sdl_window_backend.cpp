#include "platform/sdl/sdl_window_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/png_writer.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/sdl/speaker_wave.h"

namespace vordix {
namespace {

using Seconds = std::chrono::duration<double>;

// The longest sleep between two looks at the window's events.
constexpr auto kLongestSleep = std::chrono::milliseconds(10);
// Events are looked at no more often than this while the game runs.
constexpr auto kPumpGap = std::chrono::milliseconds(3);
// The pass clock wakes the game no more often than this; the passes due
// meanwhile run one after the other.
constexpr auto kPassWakeGap = std::chrono::milliseconds(8);
// When the game falls this far behind its pass clock (a slow frame), it
// carries on from now rather than rushing through the missed passes.
constexpr auto kMostLag = std::chrono::milliseconds(50);
// Reading the clock again within this time first sleeps it away: the game
// polls the clock in a loop when it waits for it to change.
constexpr auto kClockReadGap = std::chrono::milliseconds(1);
// A line typed by a key script shows one key at a time, as if typed.
constexpr auto kScriptedTypingGap = std::chrono::milliseconds(120);

// Waits are capped at a year, far beyond any the game asks for, so that no
// setting can overflow the clock.
std::chrono::steady_clock::duration ToDuration(double seconds) {
  const double capped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 365.0 * 24 * 3600) : 0.0;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(capped));
}

// The local time of day, in the 18.2 Hz steps of the PC's clock, to the
// hundredth of a second.
float LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction =
      Seconds(now - std::chrono::system_clock::from_time_t(whole)).count();
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::clamp(fraction, 0.0, 0.999);
  const double ticks = std::floor(seconds * 18.2);
  return static_cast<float>(std::round(ticks / 18.2 * 100.0) / 100.0);
}

}  // namespace

SdlLibrary::SdlLibrary() { SDL_Init(0); }
SdlLibrary::~SdlLibrary() { SDL_Quit(); }

SdlWindowBackend::SdlWindowBackend(const WindowSettings& settings, std::string& error)
    : keyboard_(settings.keyboard),
      passPeriod_(ToDuration(1.0 / settings.passesPerSecond)),
      stepSeconds_(settings.stepNanoseconds * 1e-9) {
  video_ = std::make_unique<SdlVideo>(VideoSettings{settings.scale, settings.integerScale, settings.fullscreen}, error);
  if (!video_->Open()) return;
  std::string warning;
  speaker_ = std::make_unique<SdlSpeaker>(settings.volume, warning);
  if (!warning.empty()) std::fprintf(stderr, "vordix: %s\n", warning.c_str());
  input_ = std::make_unique<SdlInput>(keyboard_);
  framePeriod_ = ToDuration(video_->FramePeriod());
  nextPass_ = nextFrame_ = lastClockRead_ = lastPump_ = lastPassWake_ = Clock::now();
}

void SdlWindowBackend::Pump(Platform& platform) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (input_->Handle(event, platform.keyBuffer)) {
      case WindowRequest::kClose: EndProgram(0);
      case WindowRequest::kToggleFullscreen: video_->ToggleFullscreen(); break;
      case WindowRequest::kScreenshot: Screenshot(platform); break;
      case WindowRequest::kRedraw:
        video_->Redraw();
        framePeriod_ = ToDuration(video_->FramePeriod());
        break;
      case WindowRequest::kNone: break;
    }
  }
  input_->Repeat(SDL_GetTicks(), platform.keyBuffer);
}

void SdlWindowBackend::WaitUntil(Platform& platform, Clock::time_point deadline) {
  for (;;) {
    Clock::time_point now = Clock::now();
    if (now - lastPump_ >= kPumpGap) {
      Pump(platform);
      lastPump_ = now;
    }
    if (now >= nextFrame_) {
      // Never more often than the display refreshes; with vsync the frame
      // goes out in step with it.
      video_->Present(platform);
      now = Clock::now();
      nextFrame_ = now + framePeriod_;
    }
    if (now >= deadline) return;
    std::this_thread::sleep_until(std::min({deadline, nextFrame_, now + kLongestSleep}));
  }
}

void SdlWindowBackend::ResumePasses() { nextPass_ = std::max(nextPass_, Clock::now()); }

std::string SdlWindowBackend::PollKey(Platform& platform) {
  const Clock::time_point now = Clock::now();
  if (nextPass_ + kMostLag < now) nextPass_ = now;
  if (nextPass_ > now) {
    // Passes that fall due close together run together: the game sleeps at
    // most once every few milliseconds, well within a frame.
    WaitUntil(platform, std::max(nextPass_, lastPassWake_ + kPassWakeGap));
    lastPassWake_ = Clock::now();
  } else {
    WaitUntil(platform, now);
  }
  nextPass_ += passPeriod_;
  return platform.keyBuffer.Pop();
}

std::string SdlWindowBackend::WaitKey(Platform& platform) {
  if (!keyboard_) WaitUntil(platform, Clock::now() + kScriptedTypingGap);
  while (platform.keyBuffer.Empty()) WaitUntil(platform, Clock::now() + kLongestSleep);
  std::string key = platform.keyBuffer.Pop();
  ResumePasses();
  return key;
}

void SdlWindowBackend::BusyWait(Platform& platform, long steps) {
  WaitUntil(platform, Clock::now() + ToDuration(static_cast<double>(std::max(0L, steps)) * stepSeconds_));
  ResumePasses();
}

void SdlWindowBackend::PlayNote(Platform& platform, const Note& note) {
  const Clock::time_point start = Clock::now();
  speaker_->Sound(note);
  WaitUntil(platform, start + ToDuration(TicksToSeconds(note.toneTicks) + TicksToSeconds(note.silenceTicks)));
  ResumePasses();
}

float SdlWindowBackend::SecondsSinceMidnight(Platform& platform) {
  const Clock::time_point now = Clock::now();
  if (now - lastClockRead_ < kClockReadGap) WaitUntil(platform, now + kClockReadGap);
  lastClockRead_ = Clock::now();
  return LocalSecondsSinceMidnight();
}

void SdlWindowBackend::Screenshot(const Platform& platform) {
  namespace fs = std::filesystem;
  for (int number = 1; number < 10000; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vordix-%03d.png", number);
    std::error_code ignored;
    if (fs::exists(name, ignored)) continue;
    std::string error;
    if (WriteScreenPng(name, platform.screen, platform.palette, error)) {
      std::fprintf(stderr, "vordix: screenshot %s\n", name);
    } else {
      std::fprintf(stderr, "vordix: no screenshot: %s\n", error.c_str());
    }
    return;
  }
  std::fprintf(stderr, "vordix: no screenshot: too many in this directory\n");
}

}  // namespace vordix
