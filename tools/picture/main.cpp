// vordix-picture: shows what the game's picture decoder makes of a file, and
// builds the game's pictures from their source art.
//
//   vordix-picture decode IN OUT.png        the screen after loading IN, as PNG
//   vordix-picture decode --raw IN OUT      64,000 screen bytes, then 768
//                                           palette bytes (6-bit r, g, b)
//   vordix-picture build ART.txt OUT.dat    a picture file from source art
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "art_file.h"
#include "gif_writer.h"
#include "picture/load_picture.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/png_writer.h"

namespace {

using vordix::Platform;

constexpr const char* kUsage =
    "usage: vordix-picture decode [--raw] IN OUT\n"
    "       vordix-picture build ART OUT\n"
    "\n"
    "decode     load the picture file IN as the game does (a name without a dot\n"
    "           gets \".GIF\") on a fresh 320x200 screen and write the screen to\n"
    "           OUT as PNG, or with --raw as 64,000 bytes of colour indices row\n"
    "           by row and 768 bytes of palette (6-bit red, green, blue)\n"
    "build      make a picture file (GIF layout, \"mgf\" signature) from source\n"
    "           art text\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vordix-picture: %s\n", message.c_str());
  return 1;
}

bool ReadFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

// Which of the decoder's own messages the file earns, for the error report.
std::string RefusalOf(const std::string& bytes) {
  bool zeros = true;
  for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) zeros = zeros && bytes[i] == '\0';
  if (zeros) return "File Not Found";
  if (bytes.compare(0, 3, "mgf") != 0) return "Not a GIF file.";
  return "Unknown GIF extension type.";
}

int Decode(const std::string& in, const std::string& out, bool raw) {
  const std::filesystem::path inPath(in);
  std::string name = inPath.filename().string();
  const std::string opened = name.find('.') == std::string::npos ? name + ".GIF" : name;
  std::string bytes;
  const std::filesystem::path openedPath = inPath.parent_path() / opened;
  if (!std::filesystem::is_regular_file(openedPath) || !ReadFile(openedPath, bytes)) {
    return Fail(openedPath.string() + ": no such file");
  }

  Platform platform(std::make_unique<vordix::HeadlessBackend>());
  platform.directory = inPath.parent_path().empty() ? std::filesystem::path(".") : inPath.parent_path();
  platform.SetGraphicsMode();
  std::string problem;
  try {
    vordix::LoadPicture(platform, name, 0);
  } catch (const vordix::ProgramEnd& end) { problem = end.message.empty() ? "the program ended" : end.message; }
  // The decoder's messages are the only text it writes, and each moves the
  // cursor down a row.
  if (problem.empty() && platform.cursorRow != 1) problem = RefusalOf(bytes);

  if (raw) {
    std::vector<std::uint8_t> all(platform.screen.begin(), platform.screen.end());
    all.insert(all.end(), platform.palette.begin(), platform.palette.end());
    if (!WriteFile(out, all.data(), all.size())) return Fail("cannot write " + out);
  } else {
    std::string error;
    if (!vordix::WriteScreenPng(out, platform.screen, platform.palette, error)) return Fail(error);
  }
  if (!problem.empty()) return Fail(in + ": " + problem);
  return 0;
}

int Build(const std::string& in, const std::string& out) {
  std::string text;
  if (!ReadFile(in, text)) return Fail(in + ": cannot read");
  vordix::tools::ArtPicture picture;
  std::string error;
  if (!vordix::tools::ParseArt(text, picture, error)) return Fail(in + ": " + error);
  const std::vector<std::uint8_t> file = vordix::tools::EncodePicture(picture);
  // The game's own decoder must give back every pixel that lies on the screen.
  Platform check(std::make_unique<vordix::HeadlessBackend>());
  check.SetGraphicsMode();
  vordix::ShowPicture(check, file, 0);
  for (int y = 0; y < std::min(picture.height, vordix::kScreenHeight); ++y) {
    for (int x = 0; x < std::min(picture.width, vordix::kScreenWidth); ++x) {
      if (check.Pixel(x, y) != picture.pixels[static_cast<std::size_t>(y) * picture.width + x]) {
        return Fail(in + ": the encoded picture decodes differently at (" + std::to_string(x) + ", " +
                    std::to_string(y) + ")");
      }
    }
  }
  if (!WriteFile(out, file.data(), file.size())) return Fail("cannot write " + out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 3 && args[0] == "decode") return Decode(args[1], args[2], false);
  if (args.size() == 4 && args[0] == "decode" && args[1] == "--raw") return Decode(args[2], args[3], true);
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
  std::fputs(kUsage, stderr);
  return 2;
}
