/*
 * Finds generator states that lead to wanted draws and reads banners back off the screen. The
 * state searches run the real generator on one shared scratch platform, trying states upwards from
 * 0. Banner text is found by matching the cells of a row with glyphs drawn on a separate screen.
 */
#include "support/waves_support.h"

#include <array>
#include <memory>

#include <gtest/gtest.h>

namespace vordix::testing {
namespace {

// Shared by all searches, each of which sets randomState before drawing. A predicate given to
// StateWhere must not start another search, as that would move the state under its own draws.
Platform& ScratchPlatform() {
  static Platform scratch(std::make_unique<HeadlessBackend>());
  return scratch;
}

// The 8 x 8 pixels of one text cell, each 1 where it holds the colour.
using Cell = std::array<bool, 64>;

// Pixels of any other colour count as background, so text in a different colour reads as blank.
Cell CellAt(const Platform& platform, int row, int column, int colour) {
  Cell cell{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) { cell[y * 8 + x] = platform.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y) == colour; }
  }
  return cell;
}

// The printable characters as the text layer draws them.
const std::array<Cell, 128>& Glyphs() {
  static const std::array<Cell, 128> glyphs = [] {
    std::array<Cell, 128> all{};
    Platform screen(std::make_unique<HeadlessBackend>());
    screen.SetGraphicsMode();
    // Entries outside 32 to 126 stay empty.
    for (int c = 32; c < 127; ++c) {
      screen.SetTextColour(255);
      screen.MoveCursor(1, 1);
      screen.PrintText(std::string(1, static_cast<char>(c)));
      all[c] = CellAt(screen, 1, 1, 255);
    }
    return all;
  }();
  return glyphs;
}

}  // namespace

std::uint32_t StateWhere(const std::function<bool(Draws&)>& wanted) {
  for (std::uint32_t state = 0; state < (1u << 24); ++state) {
    // A new Draws for each try puts the generator back to the candidate state, so the predicate
    // starts from the first draw.
    Draws draws(ScratchPlatform(), state);
    if (wanted(draws)) return state;
  }
  // Marks the test as failed but lets it run on with state 0.
  ADD_FAILURE() << "no state of the generator gives these draws";
  return 0;
}

// Steps each candidate once and compares where it lands, so the generator needs no inverse. The
// lowest match is returned.
std::uint32_t StateBefore(std::uint32_t state) {
  Platform& scratch = ScratchPlatform();
  for (std::uint32_t before = 0; before < (1u << 24); ++before) {
    scratch.randomState = before;
    scratch.RandomFraction();
    if (scratch.randomState == state) return before;
  }
  ADD_FAILURE() << "no state comes before " << state;
  return 0;
}

// With 0 steps the state comes back unchanged.
std::uint32_t StateAfter(std::uint32_t state, int steps) {
  Platform& scratch = ScratchPlatform();
  scratch.randomState = state;
  for (int i = 0; i < steps; ++i) scratch.RandomFraction();
  return scratch.randomState;
}

void BannerBackend::BusyWait(Platform& platform, long steps) {
  HeadlessBackend::BusyWait(platform, steps);
  // A wait with nothing in colour 255 on row 10 adds an empty string, so there is one entry per
  // wait.
  banners.push_back(TextOnRow(platform, 10, 255));
}

std::string TextOnRow(const Platform& platform, int row, int colour) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    const Cell cell = CellAt(platform, row, column, colour);
    char found = ' ';
    for (int c = 33; c < 127; ++c) {
      if (Glyphs()[c] == cell) {
        found = static_cast<char>(c);
        break;
      }
    }
    text += found;
  }
  const auto first = text.find_first_not_of(' ');
  // A blank row must leave here, because substr throws when given npos as its start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ImageBlock SolidBlock(int width, int height, std::uint8_t colour) {
  ImageBlock block;
  // The width is stored times 8, low byte first, then the height: 40 x 10 gives 0x40, 0x01, 10, 0.
  block.bytes = {static_cast<std::uint8_t>((width * 8) & 0xFF), static_cast<std::uint8_t>((width * 8) >> 8),
                 static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
  // Keeps the four header bytes and fills the rest with one byte per pixel: 40 x 10 makes 404 in
  // all.
  block.bytes.resize(4 + static_cast<std::size_t>(width) * height, colour);
  return block;
}

}  // namespace vordix::testing
