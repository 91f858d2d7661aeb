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
    {kPadRight, PadButton::kRight},
};

}  // namespace

WebBackend::WebBackend(const WindowSettings& settings)
    : RealTimeBackend(settings, Clock::now()),
      volume_(std::clamp(settings.volume, 0, 100)),
      controls_(settings.keyRepeatDelay, settings.keyRepeatRate) {}

void WebBackend::Attach() {
  if (attached_) return;
  attached_ = true;
  vordix_web_attach(platform().screen.data(), platform().palette.data(), &passes());
}

bool WebBackend::Pump() {
  Attach();
  vordix_web_pump();
  const Time now = Now();
  // Text typed in the page's name field waits in the page while the key
  // buffer is full, rather than being dropped.
  const auto room = [this] { return platform().keyBuffer.Size() < KeyBuffer::kCapacity ? 1 : 0; };
  for (int event = vordix_web_take_input(room()); event != -1; event = vordix_web_take_input(room())) {
    TakeInput(event, now);
  }
  if (keyboard()) {
    ReadPads(now);
    controls_.Repeat(now, platform().keyBuffer);
  }
  return !platform().keyBuffer.Empty();
}

void WebBackend::TakeInput(int event, Time now) {
  KeyBuffer& keys = platform().keyBuffer;
  const bool up = (event & kKeyUp) != 0;
  if ((event & kTouchButton) != 0) {
    const int button = event & 0xFF;
    if (keyboard() && button <= static_cast<int>(TouchButton::kEnter)) {
      controls_.Touch(static_cast<TouchButton>(button), !up, now, keys);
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
    controls_.KeyboardUp(number);
  } else if (!typing_ && IsHeldGameKey(key)) {
    // The browser's repeats are passed over: a held key repeats from its
    // own press, so that several held keys all repeat.
    if ((event & kKeyRepeat) == 0) controls_.KeyboardKey(number, key, true, true, now, keys);
  } else {
    keys.Push(key);
  }
}

void WebBackend::ReadPads(Time now) {
  const int slots = std::max(0, vordix_web_pad_slots());
  if (padButtons_.size() < static_cast<std::size_t>(slots)) padButtons_.resize(slots, -1);
  for (int slot = 0; slot < static_cast<int>(padButtons_.size()); ++slot) {
    const int buttons = slot < slots ? vordix_web_pad_buttons(slot) : -1;
    int& before = padButtons_[slot];
    if (buttons == -1) {
      if (before != -1) controls_.PadGone(slot);
      before = -1;
      continue;
    }
    const int was = before == -1 ? 0 : before;
    for (const PadButtonAt& at : kPadButtons) {
      const bool down = ((buttons >> at.index) & 1) != 0;
      if (down != (((was >> at.index) & 1) != 0)) controls_.Pad(slot, at.button, down, now, platform().keyBuffer);
    }
    before = buttons;
    controls_.Stick(slot, PadAxis::kX, vordix_web_pad_axis(slot, 0), now, platform().keyBuffer);
    controls_.Stick(slot, PadAxis::kY, vordix_web_pad_axis(slot, 1), now, platform().keyBuffer);
  }
}

void WebBackend::Present() {
  Attach();
  vordix_web_present();
}

bool WebBackend::SleepUntil(Time time) {
  const double ms = std::chrono::duration<double, std::milli>(time - Now()).count();
  emscripten_sleep(static_cast<unsigned>(std::clamp(std::ceil(ms), 0.0, 1000.0)));
  return false;
}

RealTimeBackend::Duration WebBackend::HoldWhileAway() {
  if (vordix_web_hidden() == 0) return {};
  const Time start = Now();
  // Keys let go while the tab was hidden are never heard of.
  controls_.LetGoAll();
  while (vordix_web_hidden() != 0) emscripten_sleep(kHiddenSleepMs);
  return Now() - start;
}

void WebBackend::Sound(const Note& note) {
  if (note.frequency > 0) vordix_web_note(note.frequency, TicksToMilliseconds(note.toneTicks), volume_);
}

void WebBackend::Typing(bool on) {
  if (on && !typing_) controls_.LetGoKeyboard();
  typing_ = on;
  // The page offers its name field while a line is read.
  if (keyboard()) vordix_web_line(on ? 1 : 0);
}

}  // namespace vordix
