#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace vordix {
namespace {

// While the tab is hidden the game sleeps in steps of this length.
constexpr unsigned kHiddenSleepMs = 100;

// The keys of the keyboard that repeat from their own press while the game
// plays, as the window's default bindings have them: the arrows and Space.
bool IsHeldGameKey(const std::string& key) {
  return key == keys::kUp || key == keys::kDown || key == keys::kLeft || key == keys::kRight || key == keys::kSpace;
}

// The pad buttons the game uses, by their place in the standard layout.
struct PadButtonAt {
  int index;
  PadButton button;
};
constexpr PadButtonAt kPadButtons[] = {
    {kPadA, PadButton::kSouth},     {kPadY, PadButton::kNorth},   {kPadStart, PadButton::kStart},
    {kPadUp, PadButton::kUp},       {kPadDown, PadButton::kDown}, {kPadLeft, PadButton::kLeft},
    {kPadRight, PadButton::kRight}, {kPadB, PadButton::kEast},
};

}  // namespace

WebBackend::WebBackend(const WindowSettings& settings)
    : RealTimeBackend(settings, Clock::now()),
      volume_(std::clamp(settings.volume, 0, 100)),
      realAtRateChange_(Clock::now()),
      clockAtRateChange_(realAtRateChange_) {
  vordix_web_sound(volume_, kVolumeStep);
}

WebBackend::~WebBackend() {
  if (attached_) Present();
}

RealTimeBackend::Time WebBackend::Now() {
  const Time real = Clock::now();
  const auto scaled = [this, real] { return std::chrono::duration_cast<Duration>((real - realAtRateChange_) * rate_); };
  const double rate = pageRate_;
  if (rate != rate_) {
    clockAtRateChange_ += scaled();
    realAtRateChange_ = real;
    rate_ = rate;
  }
  return clockAtRateChange_ + scaled();
}

void WebBackend::Attach() {
  if (attached_) return;
  attached_ = true;
  vordix_web_attach(platform().screen.data(), platform().palette.data(), &passes());
}

bool WebBackend::Pump() {
  Attach();
  vordix_web_pump();
  pageRate_ = vordix_web_rate();
  const Time now = Now();
  // Text typed in the page's name field waits in the page while the key
  // buffer is full, rather than being dropped.
  const auto room = [this] { return platform().keyBuffer.Size() < KeyBuffer::kCapacity ? 1 : 0; };
  for (int event = vordix_web_take_input(room()); event != -1; event = vordix_web_take_input(room())) {
    TakeInput(event, now);
  }
  if (keyboard()) {
    ShowPicker(typing_ && PadThere());
    ReadPads(now);
    controls().Repeat(now, platform().keyBuffer);
    ShowPicker(typing_ && PadThere());
  }
  return !platform().keyBuffer.Empty();
}

void WebBackend::TakeInput(int event, Time now) {
  KeyBuffer& keys = platform().keyBuffer;
  const bool up = (event & kKeyUp) != 0;
  if ((event & kTouchButton) != 0) {
    const int button = event & 0xFF;
    if (keyboard() && button <= static_cast<int>(TouchButton::kEnter)) {
      controls().Touch(static_cast<TouchButton>(button), !up, now, keys);
    }
    return;
  }
  const std::string key = KeyOfQueuedNumber(event);
  if (key.empty()) return;
  if (!keyboard()) {
    // A key script takes no keys from the player, but Esc still ends it.
    if (!up && key == keys::kEsc) EndProgram(0);
    return;
  }
  const int number = event & ~(kKeyUp | kKeyRepeat);
  if (up) {
    controls().KeyboardUp(number);
  } else if (!typing_ && IsHeldGameKey(key)) {
    // The browser's repeats are passed over: a held key repeats from its
    // own press, so that several held keys all repeat.
    if ((event & kKeyRepeat) == 0) controls().KeyboardKey(number, key, true, true, now, keys);
  } else {
    keys.Push(key);
  }
}

void WebBackend::ReadPads(Time now) {
  const int slots = std::max(0, vordix_web_pad_slots());
  if (padButtons_.size() < static_cast<std::size_t>(slots)) padButtons_.resize(slots, -1);
  KeyBuffer& keys = platform().keyBuffer;
  for (int slot = 0; slot < static_cast<int>(padButtons_.size()); ++slot) {
    const int buttons = slot < slots ? vordix_web_pad_buttons(slot) : -1;
    int& before = padButtons_[slot];
    if (buttons == -1) {
      if (before != -1) controls().PadGone(slot);
      before = -1;
      continue;
    }
    const int was = before == -1 ? 0 : before;
    for (const PadButtonAt& at : kPadButtons) {
      const bool down = ((buttons >> at.index) & 1) != 0;
      if (down != (((was >> at.index) & 1) != 0)) controls().Pad(slot, at.button, down, now, keys);
    }
    before = buttons;
    controls().Stick(slot, PadAxis::kX, vordix_web_pad_axis(slot, 0), now, keys);
    controls().Stick(slot, PadAxis::kY, vordix_web_pad_axis(slot, 1), now, keys);
  }
}

bool WebBackend::PadThere() const {
  for (int slot = 0; slot < vordix_web_pad_slots(); ++slot) {
    if (vordix_web_pad_buttons(slot) != -1) return true;
  }
  return false;
}

void WebBackend::ShowPicker(bool on) {
  Controls& controls = this->controls();
  if (!on) {
    if (controls.picking()) vordix_web_overlay(nullptr);
    controls.SetPicking(false);
    return;
  }
  if (controls.picking() && pickerDrawn_ == controls.picker().moves()) return;
  controls.SetPicking(true);
  pickerDrawn_ = controls.picker().moves();
  overlay_.fill(overlay_colour::kClear);
  controls.picker().Draw(overlay_);
  vordix_web_overlay(overlay_.data());
}

bool WebBackend::Present() {
  Attach();
  int first = 0;
  int end = 0;
  if (!picture_.Update(platform().screen, platform().palette, first, end)) return false;
  vordix_web_present(picture_.bytes(), first, end);
  return true;
}

PaceHooks::Woken WebBackend::SleepUntil(Time time) {
  // The game's clock runs rate_ times as fast as the page's.
  double ms = std::chrono::duration<double, std::milli>(time - Now()).count() / rate_;
  if (vordix_web_sleep(std::clamp(std::ceil(ms), 0.0, 1000.0)) == 0) return Woken::kTime;
  return Pump() ? Woken::kKey : Woken::kEvent;
}

RealTimeBackend::Duration WebBackend::HoldWhileAway() {
  if (vordix_web_hidden() == 0) return {};
  const Time start = Now();
  // Keys let go while the tab was hidden are never heard of.
  controls().LetGoAll();
  while (vordix_web_hidden() != 0) emscripten_sleep(kHiddenSleepMs);
  return Now() - start;
}

void WebBackend::Sound(const Note& note) {
  if (note.frequency > 0) vordix_web_note(note.frequency, TicksToMilliseconds(note.toneTicks));
}

void WebBackend::Typing(bool on) {
  typing_ = on;
  if (!on) ShowPicker(false);
  // The page offers its name field while a line is read.
  if (keyboard()) vordix_web_line(on ? 1 : 0);
}

FileLock WebBackend::KeepFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) {
  const bool kept = vordix_web_lock_file(file.c_str()) != 0;
  ResumePasses();  // the wait for the lock is no time of the game's
  if (!kept) return FileLock(file, waiting);
  return FileLock([] { vordix_web_unlock_file(); });
}

}  // namespace vordix
