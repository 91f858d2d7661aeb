#include "platform/sdl/sdl_video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/picture_layout.h"
#include "platform/sdl/quiet_errors.h"

namespace vordix {

namespace {

// True when the renderer's graphics library draws without a graphics
// processor (as on a virtual display).
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (name == nullptr) return false;
  const std::string renderer_name(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (renderer_name.find(software) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

SdlVideo::SdlVideo(const VideoSettings& settings, std::string& error) : integerScale_(settings.integerScale) {
  int started = 0;
  {
    QuietErrors quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); use --headless to run without one";
    return;
  }
  // SDL falls back on drawing nowhere when there is no display; that is
  // only wanted when asked for by name (the tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && (wanted == nullptr || driver != wanted)) {
    error = "no display to open a window on; use --headless to run without one";
    return;
  }
  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  int width = 0, height = 0;
  WindowSizeForScale(settings.scale, settings.integerScale, desktop.w, desktop.h, width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("vordix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); use --headless to run without one";
    return;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // In step with the display, so that no frame tears.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ != nullptr && DrawsOnTheProcessor(renderer_)) {
    // A graphics library that draws on the processor costs far more than
    // SDL's own drawing into the window's pixels; start over without it.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("vordix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) {
      error = std::string("cannot open a window (") + SDL_GetError() + "); use --headless to run without one";
      return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
  }
  if (renderer_ == nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    onProcessor_ = true;
  }
  if (renderer_ != nullptr) {
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                kScreenHeight);
  }
  if (screen_ == nullptr) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + "); use --headless to run without one";
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return;
  }
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
}

SdlVideo::~SdlVideo() {
  if (overlay_ != nullptr) SDL_DestroyTexture(overlay_);
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (screen_ != nullptr) SDL_DestroyTexture(screen_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

double SdlVideo::FramePeriod() const {
  SDL_DisplayMode mode{};
  const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return 1.0 / 60.0;
}

void SdlVideo::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw_ = true;
}

void SdlVideo::SetOverlay(const std::uint32_t* argb) {
  redraw_ = true;
  overlayShown_ = false;
  if (argb == nullptr) return;
  if (overlay_ == nullptr) {
    overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
    if (overlay_ == nullptr) return;
    SDL_SetTextureBlendMode(overlay_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(overlay_, SDL_ScaleModeNearest);
  }
  overlayShown_ = SDL_UpdateTexture(overlay_, nullptr, argb, kScreenWidth * 4) == 0;
}

bool SdlVideo::Present(const Platform& platform) {
  const bool changed = std::memcmp(shownScreen_.data(), platform.screen.data(), shownScreen_.size()) != 0 ||
                       std::memcmp(shownPalette_.data(), platform.palette.data(), shownPalette_.size()) != 0;
  if (!changed && !redraw_) return false;
  if (changed) Upload(platform);
  redraw_ = false;
  Draw();
  return true;
}

void SdlVideo::Upload(const Platform& platform) {
  shownScreen_ = platform.screen;
  shownPalette_ = platform.palette;
  std::array<Uint32, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    Uint32 rgb = 0xff000000u;
    for (int c = 0; c < 3; ++c) {
      const unsigned six = platform.palette[static_cast<std::size_t>(i * 3 + c)] & 63u;
      rgb |= ((six * 255u + 31u) / 63u) << (16 - 8 * c);  // 6-bit to 8-bit, 63 to 255
    }
    colours[static_cast<std::size_t>(i)] = rgb;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint8_t* source = platform.screen.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[source[x]];
  }
  SDL_UnlockTexture(screen_);
}

SDL_Texture* SdlVideo::Sharpened(int factor) {
  if (factor <= 1 || !SDL_RenderTargetSupported(renderer_)) return nullptr;
  if (sharpFactor_ != factor) {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenWidth * factor,
                               kScreenHeight * factor);
    sharpFactor_ = sharp_ != nullptr ? factor : 0;
    if (sharp_ == nullptr) return nullptr;
    SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
  }
  if (SDL_SetRenderTarget(renderer_, sharp_) != 0) return nullptr;
  SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return sharp_;
}

void SdlVideo::Draw() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect fit = FitPicture(width, height, integerScale_);
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  // Pixels whose size in the window is not a whole number are first
  // enlarged crisply by the next whole number and then smoothed down on the
  // graphics processor, so that every pixel keeps its size and no edge
  // shimmers. Drawn on the processor they stay crisp and cheap instead.
  SDL_Texture* picture = screen_;
  if (!onProcessor_ && (fit.width % kScreenWidth != 0 || fit.height % kScreenHeight != 0)) {
    const int factor = std::clamp(static_cast<int>(std::ceil(std::max(fit.width / 320.0, fit.height / 200.0))), 1, 8);
    if (SDL_Texture* sharp = Sharpened(factor)) picture = sharp;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, picture, nullptr, &target);
  if (overlayShown_) SDL_RenderCopy(renderer_, overlay_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace vordix
