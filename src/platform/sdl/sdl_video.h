// The window: the 320x200 screen shown at the 4:3 shape of a monitor,
// letterboxed in a resizable window or on the whole desktop.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <SDL.h>

namespace vordix {

class Platform;

struct VideoSettings {
  int scale = 0;  // window size in steps of 320x240; 0: fit the desktop
  bool integerScale = false;
  bool fullscreen = false;
};

class SdlVideo {
 public:
  // Opens the window; on failure `error` says why and Open() is false.
  SdlVideo(const VideoSettings& settings, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  bool Open() const { return renderer_ != nullptr; }
  // Shows the screen when it changed since the last frame shown, or when
  // the window asked to be drawn again. True when a frame went out.
  bool Present(const Platform& platform);
  void Redraw() { redraw_ = true; }
  void ToggleFullscreen();
  // Draws 320x200 ARGB pixels over the picture, blended by their alpha, until
  // cleared with nullptr (see window_notes.h).
  void SetOverlay(const std::uint32_t* argb);
  // Seconds between two refreshes of the display the window is on.
  double FramePeriod() const;

 private:
  void Upload(const Platform& platform);
  void Draw();
  // The screen enlarged by `factor` into sharp_, or nothing.
  SDL_Texture* Sharpened(int factor);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;  // 320x200, drawn with crisp pixels
  SDL_Texture* sharp_ = nullptr;   // the screen enlarged by a whole number
  SDL_Texture* overlay_ = nullptr;  // the window's own notes, when shown
  bool overlayShown_ = false;
  int sharpFactor_ = 0;
  bool integerScale_ = false;
  bool onProcessor_ = false;  // drawn without a graphics processor
  bool redraw_ = true;
  std::array<std::uint8_t, 64000> shownScreen_{};
  std::array<std::uint8_t, 768> shownPalette_{};
};

}  // namespace vordix
