// The picture decoder against giflib, both decoding the same file from memory
// into the same 320x200 screen and 6-bit palette: our sprite sheet, our title,
// and noise that keeps the code table full of 12-bit codes (a screen of it,
// and a 640x400 picture cut to the screen).
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

#include "art_file.h"
#include "gif_writer.h"
#include "picture/load_picture.h"
#include "platform/headless_backend.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as no bytes, so the size check catches that too. Thirteen
// bytes are a GIF's signature and screen descriptor (6 + 7), without which there is nothing to
// decode.
Bytes ReadData(const char* name) {
  std::ifstream in(std::filesystem::path(VORDIX_BUILD_DATA_DIR) / name, std::ios::binary);
  Bytes bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() < 13) throw std::runtime_error(std::string("missing ") + name + "; build the game data first");
  return bytes;
}

// The seed is fixed, so every run decodes the same bytes and timings can be compared.
Bytes Noise(int width, int height) {
  vordix::tools::ArtPicture picture;
  picture.width = width;
  picture.height = height;
  picture.entries = 256;
  std::mt19937 random(12345);
  for (auto& c : picture.rgb) c = static_cast<std::uint8_t>(random());
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  for (auto& p : picture.pixels) p = static_cast<std::uint8_t>(random());
  return vordix::tools::EncodePicture(picture);
}

// All four inputs are built on the first call, so a run of one benchmark still needs both data
// files. Their order must match kNames, since one index picks from both.
const Bytes& Input(int which) {
  static const std::array<Bytes, 4> inputs = {ReadData("vordix2.dat"), ReadData("vordix1.dat"), Noise(320, 200),
                                              Noise(640, 400)};
  return inputs[static_cast<std::size_t>(which)];
}
const char* const kNames[] = {"sheet", "title", "noise 320x200", "noise 640x400"};

void Ours(benchmark::State& state) {
  const Bytes& file = Input(static_cast<int>(state.range(0)));
  vordix::Platform platform(std::make_unique<vordix::HeadlessBackend>());
  platform.SetGraphicsMode();
  for (auto _ : state) {
    vordix::ShowPicture(platform, file, 0);
    benchmark::DoNotOptimize(platform.screen.data());
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

struct Memory {
  const Bytes* bytes;
  std::size_t at;
};

// Hands giflib the next bytes, fewer near the end: with 10 left and 255 asked for it copies 10,
// and the next call returns 0. As the position never passes the size, the subtraction cannot wrap.
int ReadMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* m = static_cast<Memory*>(gif->UserData);
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), m->bytes->size() - m->at);
  std::memcpy(out, m->bytes->data() + m->at, count);
  m->at += count;
  return static_cast<int>(count);
}

// A null map leaves the palette alone, so an image without colours of its own keeps the global
// ones. Shifting by two takes 8 bits to 6: 255 becomes 63.
void LoadColours(const ColorMapObject* map, std::array<std::uint8_t, 768>& palette) {
  if (map == nullptr) return;
  for (int i = 0; i < map->ColorCount && i < 256; ++i) {
    palette[3 * i] = map->Colors[i].Red >> 2;
    palette[3 * i + 1] = map->Colors[i].Green >> 2;
    palette[3 * i + 2] = map->Colors[i].Blue >> 2;
  }
}

// giflib's own reading loop: images drawn row by row, clipped to the screen.
void Giflib(benchmark::State& state) {
  // A copy, because the signature is overwritten next and the shared input must stay as Ours reads
  // it.
  Bytes file = Input(static_cast<int>(state.range(0)));
  std::memcpy(file.data(), "GIF", 3);
  std::array<std::uint8_t, 64000> screen{};
  std::array<std::uint8_t, 768> palette{};
  // GIF widths are 16-bit, so this holds any row.
  std::vector<GifPixelType> line(65536);
  for (auto _ : state) {
    Memory memory{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
    if (gif == nullptr) {
      state.SkipWithError("giflib cannot open the file");
      return;
    }
    LoadColours(gif->SColorMap, palette);
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* extension = nullptr;
        // Extensions are not used, but their sub-blocks must be read through before the next
        // record can be found.
        DGifGetExtension(gif, &code, &extension);
        while (extension != nullptr) DGifGetExtensionNext(gif, &extension);
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetImageDesc(gif) != GIF_OK) break;
        LoadColours(gif->Image.ColorMap, palette);
        const GifImageDesc& d = gif->Image;
        // True when a whole row fits across the screen and can be decoded straight into it. A
        // 640-wide image fails this, goes through the line buffer, and has its first 320 pixels
        // copied.
        const bool inside = d.Left >= 0 && d.Left + d.Width <= 320;
        for (int row = 0; row < d.Height; ++row) {
          const int y = d.Top + row;
          if (inside && y < 200) {
            if (DGifGetLine(gif, &screen[static_cast<std::size_t>(y) * 320 + d.Left], d.Width) != GIF_OK) break;
            continue;
          }
          // Rows below the screen are decoded too and then dropped, as the compressed data has to
          // be consumed in order.
          if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) break;
          if (y < 200 && d.Left < 320) {
            std::memcpy(&screen[static_cast<std::size_t>(y) * 320 + d.Left], line.data(),
                        static_cast<std::size_t>(std::min(d.Width, 320 - d.Left)));
          }
        }
      }
    }
    DGifCloseFile(gif, &error);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

BENCHMARK(Ours)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Giflib)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
