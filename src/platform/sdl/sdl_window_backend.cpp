#include "platform/sdl/sdl_window_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/pictures_folder.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/program_end.h"
#include "platform/sdl/speaker_wave.h"
#include "platform/sdl/window_notes.h"

namespace vordix {
namespace {

// Sizes the window takes this soon after it opens or changes to or from
// full screen are the desktop's doing, not the player's.
constexpr auto kSizeSettles = std::chrono::seconds(1);
// How long the window's first note, that F1 shows the controls, stays.
constexpr auto kControlsHintTime = std::chrono::seconds(5);
// How long a note says where a screenshot went.
constexpr auto kScreenshotNoteTime = std::chrono::seconds(3);
// A note that a settings line was ignored, or that a change could not be
// kept, stays longer: the title may still be coming up.
constexpr auto kSettingsNoteTime = std::chrono::milliseconds(6000);
// While held, the window wakes this often to look at its events.
constexpr int kHeldWakeMs = 100;

// A folder as a note shows it: the home folder as "~".
std::string ShortFolder(const std::filesystem::path& folder) {
  const char* home = std::getenv("HOME");
  const std::string text = folder.string();
  if (home == nullptr || *home == '\0') return text;
  const std::string start = std::string(home) + "/";
  return text.rfind(start, 0) == 0 ? "~/" + text.substr(start.size()) : text;
}

}  // namespace

SdlLibrary::SdlLibrary() { SDL_Init(0); }
SdlLibrary::~SdlLibrary() { SDL_Quit(); }

SdlWindowBackend::SdlWindowBackend(const WindowSettings& settings, std::string& error)
    : RealTimeBackend(settings, Clock::now()) {
  screenshotFolder_ = settings.screenshotFolder;
  choices_ = WindowChoices{settings.fullscreen, settings.scale, settings.volume, settings.mute};
  choicesChanged_ = settings.choicesChanged;
  speaker_ = std::make_unique<SdlSpeaker>(choices_.mute ? 0 : choices_.volume);
  video_ = std::make_unique<SdlVideo>(VideoSettings{settings.scale, settings.integerScale, settings.fullscreen}, error);
  if (!video_->Open()) return;
  InputSettings input;
  input.repeatDelayMs = settings.keyRepeatDelay;
  input.repeatPerSecond = settings.keyRepeatRate;
  input.bindings = settings.keyBindings;
  input_ = std::make_unique<SdlInput>(keyboard(), input, &controls());
  sizeSettles_ = Clock::now() + kSizeSettles;
  SetFramePeriod(ClockDuration(video_->FramePeriod()));
  trace_.Period(video_->FramePeriod());
  // Opening the window took time the game does not make up.
  ResumePasses();
  if (!settings.startNote.empty()) {
    ShowNote(settings.startNote, kSettingsNoteTime);
  } else if (keyboard()) {
    ShowNote("F1: controls", kControlsHintTime);
  }
}

bool SdlWindowBackend::Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
  input_->Repeat(Clock::now(), platform().keyBuffer);
  return !platform().keyBuffer.Empty();
}

void SdlWindowBackend::Handle(const SDL_Event& event) {
  Platform& platform = this->platform();
  const WindowRequest request = input_->Handle(event, platform.keyBuffer);
  switch (request) {
    case WindowRequest::kClose: EndProgram(0);
    case WindowRequest::kToggleFullscreen:
      video_->ToggleFullscreen();
      Choose(event, WindowRequest::kToggleFullscreen);
      break;
    case WindowRequest::kResized:
      video_->Redraw();
      Choose(event, WindowRequest::kResized);
      break;
    case WindowRequest::kScreenshot:
    case WindowRequest::kScreenshotAsSeen: Screenshot(platform, request == WindowRequest::kScreenshotAsSeen); break;
    case WindowRequest::kControls: controlsAsked_ = true; break;
    case WindowRequest::kRedraw:
      video_->Redraw();
      SetFramePeriod(ClockDuration(video_->FramePeriod()));
      break;
    case WindowRequest::kVolumeDown:
    case WindowRequest::kVolumeUp:
    case WindowRequest::kMute: Choose(event, request); break;
    case WindowRequest::kNone: break;
  }
}

void SdlWindowBackend::Choose(const SDL_Event& event, WindowRequest request) {
  const WindowChoices before = choices_;
  switch (request) {
    case WindowRequest::kToggleFullscreen:
      choices_.fullscreen = !choices_.fullscreen;
      sizeSettles_ = Clock::now() + kSizeSettles;
      break;
    case WindowRequest::kResized: {
      // A size the player gave the window by hand: kept as the nearest step.
      if (choices_.fullscreen || Clock::now() < sizeSettles_) return;
      SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
      if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
      choices_.scale = std::clamp((event.window.data1 + 160) / 320, 1, 16);
      break;
    }
    case WindowRequest::kVolumeUp:
    case WindowRequest::kVolumeDown:
      choices_.volume =
          std::clamp(choices_.volume + (request == WindowRequest::kVolumeUp ? kVolumeStep : -kVolumeStep), 0, 100);
      choices_.mute = false;
      ShowNote("Volume " + std::to_string(choices_.volume));
      break;
    case WindowRequest::kMute:
      choices_.mute = !choices_.mute;
      ShowNote(choices_.mute ? "Sound off (F11)" : "Sound on");
      break;
    default: return;
  }
  speaker_->SetVolume(choices_.mute ? 0 : choices_.volume);
  if (!(choices_ == before) && choicesChanged_) {
    // A change that cannot be kept says so where the player looks.
    if (const std::string note = choicesChanged_(choices_); !note.empty()) ShowNote(note, kSettingsNoteTime);
  }
}

void SdlWindowBackend::ShowNote(const std::string& text, std::chrono::milliseconds time) {
  noteText_ = text;
  noteShown_ = true;
  noteUntil_ = Clock::now() + time;
  RefreshOverlay();
}

void SdlWindowBackend::RefreshOverlay() {
  const LetterPicker* picker = input_->Picker();
  pickerDrawn_ = picker != nullptr ? picker->moves() : -1;
  if (picker == nullptr && !noteShown_) {
    video_->SetOverlay(nullptr);
    return;
  }
  auto overlay = std::make_unique<WindowOverlay>();
  if (picker != nullptr) picker->Draw(*overlay);
  if (noteShown_) DrawNoteOverlay(*overlay, noteText_);
  video_->SetOverlay(overlay->data());
}

void SdlWindowBackend::Waiting(Platform& platform, std::string_view note) {
  Use(platform);
  if (note.empty()) {
    noteShown_ = false;
    RefreshOverlay();
  } else {
    ShowNote(std::string(note));
  }
  Pump();
  Present();
  ResumePasses();
}

SdlWindowBackend::Duration SdlWindowBackend::HoldWhileAway() {
  Platform& platform = this->platform();
  if (controlsAsked_) {
    const Clock::time_point start = Clock::now();
    ShowControls(platform);
    return Clock::now() - start + HoldWhileAway();
  }
  if (!input_->Away()) return {};
  const Clock::time_point start = Clock::now();
  // What was played so far is on disk while the player is away.
  platform.backend().Flush(platform);
  auto overlay = std::make_unique<WindowOverlay>();
  DrawHeldOverlay(*overlay);
  video_->SetOverlay(overlay->data());
  while (input_->Away()) {
    video_->Present(platform);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kHeldWakeMs) != 0) Handle(event);
  }
  noteShown_ = false;
  RefreshOverlay();
  return Clock::now() - start;
}

void SdlWindowBackend::ShowControls(Platform& platform) {
  controlsAsked_ = false;
  platform.backend().Flush(platform);
  auto overlay = std::make_unique<WindowOverlay>();
  DrawControlsOverlay(*overlay);
  video_->SetOverlay(overlay->data());
  noteShown_ = false;
  // The card's keys are its own: none of them reaches the game.
  for (bool open = true; open;) {
    video_->Present(platform);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kHeldWakeMs) == 0) continue;
    switch (event.type) {
      case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
          case SDLK_F1:
          case SDLK_ESCAPE:
          case SDLK_RETURN:
          case SDLK_KP_ENTER: open = (event.key.keysym.mod & KMOD_ALT) != 0 || event.key.repeat != 0; break;
          default: break;
        }
        break;
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION: break;
      default: Handle(event);
    }
  }
  RefreshOverlay();
}

PaceHooks::Woken SdlWindowBackend::SleepUntil(Time time) {
  // Woken by the window's events, so that a key is seen the moment it is
  // pressed. (With a controller plugged in SDL would look for events every
  // millisecond instead; the plain sleep is kinder then, and the clock keeps
  // it short enough for the controller's buttons to be looked at often.)
  if (PadPluggedIn()) {
    std::this_thread::sleep_until(time);
    return Woken::kTime;
  }
  const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(time - Clock::now()).count();
  if (whole >= 1) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(whole, 1000))) == 1) {
      Handle(event);
      return Pump() ? Woken::kKey : Woken::kEvent;
    }
  }
  std::this_thread::sleep_until(time);
  return Woken::kTime;
}

bool SdlWindowBackend::PadPluggedIn() { return SDL_NumJoysticks() != 0; }

bool SdlWindowBackend::Present() {
  // Never more often than the display refreshes; with vsync the frame goes
  // out in step with it.
  const LetterPicker* picker = input_->Picker();
  if (pickerDrawn_ != (picker != nullptr ? picker->moves() : -1)) RefreshOverlay();
  if (noteShown_ && Clock::now() >= noteUntil_) {
    noteShown_ = false;
    RefreshOverlay();
  }
  Platform& platform = this->platform();
  const bool presented = video_->Present(platform);
  speaker_->CloseWhenQuiet();
  if (trace_.On()) trace_.Frame(presented, platform.screen.data(), static_cast<int>(platform.screen.size()));
  return presented;
}

void SdlWindowBackend::Sound(const Note& note) {
  std::string warning;
  speaker_->Sound(note, warning);
  if (!warning.empty()) std::fprintf(stderr, "vordix: %s\n", warning.c_str());
}

void SdlWindowBackend::Screenshot(const Platform& platform, bool asSeen) {
  namespace fs = std::filesystem;
  const fs::path folder = screenshotFolder_.empty() ? platform.directory : screenshotFolder_;
  std::error_code error;
  fs::create_directories(folder, error);
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  fs::path file = fs::absolute(folder, error) / ScreenshotName(now.count());
  // Two in the same millisecond: the later one numbered.
  for (int number = 2; fs::exists(file, error) && number < 100; ++number) {
    file = folder / (file.stem().string().substr(0, 26) + "-" + std::to_string(number) + ".png");
  }
  std::string failure;
  const PictureRect shown = video_->Shown();
  const bool written = asSeen ? WriteScaledScreenPng(file.string(), platform.screen, platform.palette, shown.width,
                                                     shown.height, failure)
                              : WriteScreenPng(file.string(), platform.screen, platform.palette, failure);
  if (written) {
    std::fprintf(stderr, "vordix: screenshot %s\n", file.c_str());
    ShowNote("Saved " + file.filename().string() + "\nin " + ShortFolder(file.parent_path()), kScreenshotNoteTime);
  } else {
    std::fprintf(stderr, "vordix: no screenshot: %s\n", failure.c_str());
    ShowNote("No screenshot:\n" + failure, kScreenshotNoteTime);
  }
}

}  // namespace vordix
