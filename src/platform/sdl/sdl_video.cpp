#include "platform/sdl/sdl_video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/palette_levels.h"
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

// Whether a graphics processor may be there to draw, found without starting
// a graphics library (which costs a fifth of a second and tens of megabytes
// even when it then draws on the processor): the player's own choice of
// renderer first, then the machine's graphics devices.
bool GraphicsProcessorMayDraw() {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen != nullptr && *chosen != '\0') return SDL_strcasecmp(chosen, "software") != 0;
  const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return false;
#ifdef __linux__
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

std::string CannotDraw() {
  return std::string("cannot draw in the window (") + SDL_GetError() + "); use --headless to run without one";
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
  const bool tryProcessor = GraphicsProcessorMayDraw();
  // Without a graphics processor, the window's pixels are plain memory sent
  // to the display; SDL would otherwise keep them in a graphics library.
  if (!tryProcessor) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!OpenWindow(settings, error)) return;
  if (tryProcessor) {
    // In step with the display, so that no frame tears.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A renderer the player named is kept whatever it draws on.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool named = chosen != nullptr && *chosen != '\0';
    if (renderer_ != nullptr && !named && DrawsOnTheProcessor(renderer_)) {
      // A graphics library that draws on the processor costs far more than
      // painting the window's pixels ourselves; start over without it.
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (!OpenWindow(settings, error)) return;
    }
  }
  if (renderer_ == nullptr) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    onSurface_ = surface != nullptr && surface->format->BytesPerPixel == 4;
    if (!onSurface_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!onSurface_ && !OpenRenderer(error)) return;
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
}

bool SdlVideo::OpenWindow(const VideoSettings& settings, std::string& error) {
  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  int width = 0, height = 0;
  WindowSizeForScale(settings.scale, settings.integerScale, desktop.w, desktop.h, width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("vordix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); use --headless to run without one";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  return true;
}

bool SdlVideo::OpenRenderer(std::string& error) {
  if (renderer_ == nullptr) {
    error = CannotDraw();
    return false;
  }
  // The window's own format spares a conversion of every pixel when the
  // picture is drawn.
  Uint32 format = SDL_GetWindowPixelFormat(window_);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool usable = SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format) &&
                      std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
                          info.texture_formats + info.num_texture_formats;
  if (!usable) format = SDL_PIXELFORMAT_ARGB8888;
  screen_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  textureFormat_ = SDL_AllocFormat(format);
  if (screen_ == nullptr || textureFormat_ == nullptr) {
    error = CannotDraw();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  sharpen_ = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  return true;
}

SdlVideo::~SdlVideo() {
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (screen_ != nullptr) SDL_DestroyTexture(screen_);
  if (textureFormat_ != nullptr) SDL_FreeFormat(textureFormat_);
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

void SdlVideo::Colours(const Platform& platform, const SDL_PixelFormat* format) {
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    const std::uint8_t* rgb = platform.palette.data() + i * 3;
    colours_[i] = SDL_MapRGB(format, static_cast<Uint8>(EightBitLevel(rgb[0])),
                             static_cast<Uint8>(EightBitLevel(rgb[1])), static_cast<Uint8>(EightBitLevel(rgb[2])));
  }
}

bool SdlVideo::Present(const Platform& platform) {
  if (!shownAny_) {
    // The black screen before the game's first picture is not a frame.
    if (std::all_of(platform.screen.begin(), platform.screen.end(), [](std::uint8_t c) { return c == 0; })) {
      return false;
    }
    shownAny_ = true;
  }
  return onSurface_ ? PresentOnSurface(platform) : PresentWithRenderer(platform);
}

PictureRect SdlVideo::Shown() const {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  return FitPicture(width, height, integerScale_);
}

void SdlVideo::SetOverlay(const std::uint32_t* argb) {
  redraw_ = true;
  if (argb == nullptr) {
    overlay_.clear();
    return;
  }
  overlay_.assign(argb, argb + kScreenWidth * kScreenHeight);
  if (renderer_ == nullptr) return;
  if (overlayTexture_ == nullptr) {
    overlayTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                        kScreenHeight);
    if (overlayTexture_ == nullptr) return;
    SDL_SetTextureBlendMode(overlayTexture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(overlayTexture_, SDL_ScaleModeNearest);
  }
  SDL_UpdateTexture(overlayTexture_, nullptr, overlay_.data(), kScreenWidth * 4);
}

void SdlVideo::BlendOverlay(SDL_Surface* surface, const PictureRect& fit) const {
  if (overlay_.empty() || fit.width <= 0 || fit.height <= 0 || surface->format->BytesPerPixel != 4) return;
  const SDL_PixelFormat* format = surface->format;
  for (int wy = 0; wy < fit.height; ++wy) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::ptrdiff_t>(fit.y + wy) * surface->pitch) +
                fit.x;
    const std::uint32_t* source =
        overlay_.data() + static_cast<std::size_t>(wy * kScreenHeight / fit.height) * kScreenWidth;
    for (int wx = 0; wx < fit.width; ++wx) {
      const std::uint32_t over = source[wx * kScreenWidth / fit.width];
      const std::uint32_t alpha = over >> 24;
      if (alpha == 0) continue;
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(row[wx], format, &r, &g, &b);
      const auto mix = [alpha](std::uint32_t under, std::uint32_t top) {
        return static_cast<Uint8>((under * (255 - alpha) + top * alpha) / 255);
      };
      row[wx] = SDL_MapRGB(format, mix(r, (over >> 16) & 0xFF), mix(g, (over >> 8) & 0xFF), mix(b, over & 0xFF));
    }
  }
}

bool SdlVideo::PresentOnSurface(const Platform& platform) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  // A new or resized window surface, or a window uncovered: every pixel.
  bool whole = redraw_ || surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
  if (whole) shown_.Forget();
  bool paletteChanged = false;
  if (!shown_.Update(platform.screen, platform.palette, changed_, paletteChanged, &columns_) && !whole) return false;
  if (!overlay_.empty()) {
    // Under the window's notes every row is painted and blended anew.
    whole = true;
    changed_.fill(true);
    columns_.fill(ChangedColumns{});
  }
  if (paletteChanged || whole) Colours(platform, surface->format);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const PictureRect fit = FitPicture(surface->w, surface->h, integerScale_);
  PaintRows(platform.screen, colours_, fit, static_cast<std::uint32_t*>(surface->pixels), surface->pitch, 0,
            kScreenHeight, &columns_);
  sent_.clear();
  ForEachChangedSpan(changed_, [&](int first, int end) {
    // The run of rows goes out as one rectangle, from its leftmost changed
    // column to its rightmost.
    int left = kScreenWidth, right = 0;
    for (int y = first; y < end; ++y) {
      left = std::min(left, columns_[static_cast<std::size_t>(y)].first);
      right = std::max(right, columns_[static_cast<std::size_t>(y)].end);
    }
    const int top = fit.y + FirstCovered(first, kScreenHeight, fit.height);
    const int bottom = fit.y + FirstCovered(end, kScreenHeight, fit.height);
    const int x = fit.x + FirstCovered(left, kScreenWidth, fit.width);
    sent_.push_back(SDL_Rect{x, top, fit.x + FirstCovered(right, kScreenWidth, fit.width) - x, bottom - top});
  });
  BlendOverlay(surface, fit);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
  }
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  redraw_ = false;
  return true;
}

SDL_Texture* SdlVideo::Sharpened(int factor) {
  if (factor <= 1 || !SDL_RenderTargetSupported(renderer_)) return nullptr;
  if (sharpFactor_ != factor) {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, textureFormat_->format, SDL_TEXTUREACCESS_TARGET, kScreenWidth * factor,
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

bool SdlVideo::PresentWithRenderer(const Platform& platform) {
  bool paletteChanged = false;
  const bool changed = shown_.Update(platform.screen, platform.palette, changed_, paletteChanged);
  if (!changed && !redraw_) return false;
  if (paletteChanged) Colours(platform, textureFormat_);
  ForEachChangedSpan(changed_, [&](int first, int end) {
    const SDL_Rect rows{0, first, kScreenWidth, end - first};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_, &rows, &pixels, &pitch) != 0) return;
    // The locked rows start at `pixels`: screen row `first` is its row 0.
    const PictureRect same{0, -first, kScreenWidth, kScreenHeight};
    PaintRows(platform.screen, colours_, same, static_cast<std::uint32_t*>(pixels), pitch, first, end);
    SDL_UnlockTexture(screen_);
  });
  redraw_ = false;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect fit = FitPicture(width, height, integerScale_);
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  // Pixels whose size in the window is not a whole number are first
  // enlarged crisply by the next whole number and then smoothed down on the
  // graphics processor, so that every pixel keeps its size and no edge
  // shimmers. Drawn on the processor they stay crisp and cheap instead.
  SDL_Texture* picture = screen_;
  if (sharpen_ && (fit.width % kScreenWidth != 0 || fit.height % kScreenHeight != 0)) {
    const int factor = std::clamp(static_cast<int>(std::ceil(std::max(fit.width / 320.0, fit.height / 200.0))), 1, 8);
    if (SDL_Texture* sharp = Sharpened(factor)) picture = sharp;
  }
  // The bars beside or above and below the picture; the picture covers
  // the rest, so the window is never cleared as a whole.
  const SDL_Rect bars[4] = {{0, 0, width, fit.y},
                            {0, fit.y + fit.height, width, height - fit.y - fit.height},
                            {0, fit.y, fit.x, fit.height},
                            {fit.x + fit.width, fit.y, width - fit.x - fit.width, fit.height}};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }
  SDL_RenderCopy(renderer_, picture, nullptr, &target);
  if (!overlay_.empty() && overlayTexture_ != nullptr) SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace vordix
