// The window: the 320x200 screen shown at the 4:3 shape of a monitor,
// letterboxed in a resizable window or on the whole desktop.
//
// Without a graphics processor the screen is painted straight into the
// window's own pixels, scaled as it is painted and only where rows changed,
// and only those rows are sent to the display. With one, the changed rows go
// to a texture in the window's pixel format and the graphics processor
// scales it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/picture_rows.h"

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

  bool Open() const { return renderer_ != nullptr || onSurface_; }
  // Shows the screen when it changed since the last frame shown, or when
  // the window asked to be drawn again. True when a frame went out. Until
  // the game has drawn something, the black screen is not shown: the
  // first frame is the game's first picture.
  bool Present(const Platform& platform);
  void Redraw() { redraw_ = true; }
  void ToggleFullscreen();
  // Draws 320x200 ARGB pixels over the picture, blended by their alpha, until
  // cleared with nullptr (see window_notes.h).
  void SetOverlay(const std::uint32_t* argb);
  // Where the picture stands in the window now, in the window's pixels.
  PictureRect Shown() const;
  // Seconds between two refreshes of the display the window is on.
  double FramePeriod() const;
  // Drawn by the processor into the window's pixels (no renderer).
  bool OnSurface() const { return onSurface_; }

 private:
  bool OpenWindow(const VideoSettings& settings, std::string& error);
  bool OpenRenderer(std::string& error);
  void Colours(const Platform& platform, const SDL_PixelFormat* format);
  bool PresentOnSurface(const Platform& platform);
  bool PresentWithRenderer(const Platform& platform);
  // Blends the overlay into the window's pixels over the picture at `fit`.
  void BlendOverlay(SDL_Surface* surface, const PictureRect& fit) const;
  // The screen enlarged by `factor` into sharp_, or nothing.
  SDL_Texture* Sharpened(int factor);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;          // 320x200, drawn with crisp pixels
  SDL_Texture* sharp_ = nullptr;           // the screen enlarged by a whole number
  std::vector<std::uint32_t> overlay_;     // the window's own notes, when shown
  SDL_Texture* overlayTexture_ = nullptr;  // the same, for the renderer
  SDL_PixelFormat* textureFormat_ = nullptr;
  int sharpFactor_ = 0;
  bool integerScale_ = false;
  bool onSurface_ = false;
  bool sharpen_ = false;  // smooth the enlarged screen down on a graphics processor
  bool redraw_ = true;
  bool shownAny_ = false;
  SDL_Surface* surface_ = nullptr;  // the window's pixels, last seen
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  ShownRows shown_;
  std::array<bool, kScreenHeight> changed_{};
  RowColumns columns_{};        // the columns of each changed row that changed
  std::vector<SDL_Rect> sent_;  // the window's parts sent to the display this frame
  std::array<std::uint32_t, 256> colours_{};
};

}  // namespace vordix
