// The machine the game runs on: a 320x200 screen with a 256-colour palette and
// a 40x25 text layer over it, the keyboard buffer, the clock, the random
// generator, the speaker and the files in the game's directory.
//
// Everything here is shared by both backends; a Backend only decides how the
// screen is shown, where keys come from, how notes sound and how time passes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/file_lock.h"
#include "platform/file_save.h"
#include "platform/font.h"
#include "platform/image_block.h"
#include "platform/key_buffer.h"
#include "platform/program_end.h"

namespace vordix {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kTextRows = 25;
constexpr int kTextColumns = 40;

class Platform {
 public:
  explicit Platform(std::unique_ptr<Backend> backend);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Backend& backend() { return *backend_; }

  // ---- Display ----------------------------------------------------------
  // Enters the 320x200 mode: screen colour 0, the standard VGA palette,
  // cursor at (1, 1). Does nothing when the mode is already on.
  void SetGraphicsMode();
  // Whole screen to colour 0, cursor to (1, 1); the palette is kept.
  void ClearScreen();
  void SetTextColour(float colour);
  // Positions off the grid are taken to its nearest cell.
  void MoveCursor(float row, float column);
  // Writes at the cursor, wrapping after column 40, then moves to column 1 of
  // the next row. Goes to the next row first when the text does not fit in
  // what is left of the row and the cursor is not in column 1.
  void PrintText(std::string_view text);
  // As PrintText but stays after the last character written.
  void PrintTextInline(std::string_view text);
  // A blank or "-", the number text, a blank (see NumberText).
  void PrintNumber(float value);
  // Copies the inclusive rectangle into the block (4-byte header + pixels).
  void CaptureImage(float x1, float y1, float x2, float y2, ImageBlock& block);
  // Draws the block with its top-left corner at (x, y), overwriting every
  // pixel. Any part off the screen ends the program: "Illegal function call".
  void PasteImage(float x, float y, const ImageBlock& block);
  // Fills the inclusive rectangle, clipped to the screen.
  void FillBox(float x1, float y1, float x2, float y2, float colour);
  // Off-screen points are ignored.
  void PlotPixel(float x, float y, float colour);
  // Entries 0..n-1 from n triples of 6-bit values.
  void LoadPalette(int n, const std::uint8_t* rgb);

  // ---- Keyboard ---------------------------------------------------------
  // The next key without waiting: "", one character, or code 0 followed by
  // the scan-code character. Each call is one tick of the pass clock; a
  // loop that only polls the keyboard (the pause) says so with
  // `PollKind::kKeyPoll`, and a backend that runs in real time paces those
  // polls as a PC polling its keyboard, faster than passes.
  std::string PollKey(PollKind kind = PollKind::kPass);
  // Writes the prompt, reads a line shown as typed (Backspace deletes, at
  // most 255 characters, Enter ends), then moves to the next row.
  std::string ReadLine(std::string_view prompt);
  // While a line is read, the cursor shows where the next character goes:
  // an underline in the text colour, on until a backend blinks it. Does
  // nothing when no line is being read.
  void ShowLineCursor(bool on);

  // ---- Clock, random, command line --------------------------------------
  // x = (214013 x + 2531011) mod 2^24, returned as x / 2^24.
  float RandomFraction();
  // Bits 8..23 of x become the xor of the two high 16-bit words of s as a
  // double.
  void SeedRandom(float seed);
  float SecondsSinceMidnight();
  // The command tail without leading blanks, a..z upper-cased.
  std::string CommandTail() const;
  void SetCommandTail(std::string tail) { commandTail_ = std::move(tail); }
  // A busy wait of the given number of counting steps.
  void BusyWait(long steps);

  // ---- Speaker ----------------------------------------------------------
  // Plays a music string ("L" n, "O" n, note letters) to its end.
  void PlayNotes(std::string_view music);

  // ---- Files (relative to directory) -------------------------------------
  // Opens an existing file to read bytes; false when there is no such file
  // (nor one that is anything but a file). A file larger than
  // kLargestPictureFile (whole_file.h) ends the program ("Path/File access
  // error").
  bool OpenBinaryFile(std::string_view name);
  // The next (up to) n bytes of the binary file.
  std::span<const std::uint8_t> ReadBytes(std::size_t n);
  bool AtEndOfFile() const;
  // The whole binary file opened last and the read position in it, for
  // readers that walk the bytes themselves.
  std::span<const std::uint8_t> BinaryFileBytes() const { return binaryData_; }
  std::size_t& BinaryFilePosition() { return binaryPosition_; }
  // Ends the program with "File not found" when the file is missing or is
  // no file (a folder, a pipe, a device), and with "Path/File access error"
  // when it cannot be read or is larger than kLargestTableFile
  // (whole_file.h); the detail says which and why.
  void OpenTextForReading(std::string_view name);
  // The next item; ends the program with "Input past end of file" when none
  // is left.
  std::string ReadItem();
  // The next item read as a decimal number.
  float ReadNumberItem();
  // The file is replaced only when it is closed, so that an interrupted
  // write never leaves it empty or half-written (see FileSave).
  void OpenTextForWriting(std::string_view name);
  void WriteLine(std::string_view text);
  void CloseFile();
  bool FileExists(std::string_view name) const;
  // Where the file of that name is: in `directory`, found whatever the
  // letter case of its name (see FindFile).
  std::filesystem::path FilePath(std::string_view name) const;
  // Keeps other copies of the game from the file until the lock goes, for a
  // read, change and write back that must not be mixed with theirs. While
  // another copy holds it, the game waits; after a second of that the
  // backend is told (Backend::Waiting: "Waiting: highscor.dat is in use").
  FileLock LockFile(std::string_view name);

  std::filesystem::path directory{"."};
  // When set, start-up seeds the random generator with this value instead of
  // the clock's (--seed, or the seed line of a key script).
  std::optional<float> fixedSeed;

  // ---- State shared with the backends and the tests ----------------------
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> screen{};
  std::array<std::uint8_t, 768> palette{};  // 256 x (r, g, b), 6-bit values
  bool graphicsMode = false;
  int textColour = 7;
  int cursorRow = 1;
  int cursorColumn = 1;
  std::uint32_t randomState = 327680;
  int noteLength = 4;
  int octave = 4;
  KeyBuffer keyBuffer;  // the PC's 15-key type-ahead buffer

  std::uint8_t& Pixel(int x, int y) { return screen[static_cast<std::size_t>(y) * kScreenWidth + x]; }
  std::uint8_t Pixel(int x, int y) const { return screen[static_cast<std::size_t>(y) * kScreenWidth + x]; }

 private:
  void WriteCharacter(unsigned char code);
  // The cursor of line input, drawn over the cell it is in; the cell's
  // pixels are kept to be put back.
  struct LineCursor {
    bool active = false;
    bool shown = false;
    std::uint8_t* cell = nullptr;
    std::array<std::uint8_t, 16> under{};  // the cell's two bottom rows
  };
  void StartLineCursor();
  void EndLineCursor();
  LineCursor lineCursor_;
  const GlyphRowMasks* glyphMasks_;  // the font's, by code
  std::unique_ptr<Backend> backend_;
  std::string commandTail_;
  std::vector<std::uint8_t> binaryData_;
  std::size_t binaryPosition_ = 0;
  std::string textData_;
  std::size_t textPosition_ = 0;
  std::string textName_;  // the file read, for the detail of an error
  FileSave save_;
};

// Index rounding of a screen coordinate or colour: nearest, halves to even.
// Whole values, the usual case, are taken as they are.
int RoundHalfEvenOfFraction(float value);
inline int RoundHalfEven(float value) {
  if (value > -1.0e9f && value < 1.0e9f) {
    const int whole = static_cast<int>(value);
    if (static_cast<float>(whole) == value) return whole;
  }
  return RoundHalfEvenOfFraction(value);
}

inline void Platform::SetTextColour(float colour) { textColour = RoundHalfEven(colour) & 0xFF; }

inline void Platform::MoveCursor(float row, float column) {
  cursorRow = std::clamp(RoundHalfEven(row), 1, kTextRows);
  cursorColumn = std::clamp(RoundHalfEven(column), 1, kTextColumns);
}

// The leading decimal number of an item of a text file ("125", "-2.5",
// ".5", "1.5E+07", "2D2"): 0 when the item does not start with one, the
// largest single when it is too large for one. A number text reads as the
// single that PrintNumber shows as that text, any other decimal as the
// nearest single.
float NumberOfItem(std::string_view item);
// The number text of PrintNumber without its surrounding blanks or sign:
// "100", ".5", "1.5E+07".
std::string NumberDigits(float magnitude);
// The full text PrintNumber writes: " 100 ", "-2.5 ".
std::string NumberText(float value);
// Room for a number text; the longest, such as "-1.234567E-38 ", has 14
// characters.
using NumberChars = std::array<char, 24>;
// The same text written into `room` (no allocation for a whole number below
// ten million); valid while `room` is.
std::string_view NumberText(float value, NumberChars& room);

// The standard VGA palette of the 256-colour mode, 6-bit values.
const std::array<std::uint8_t, 768>& DefaultPalette();

}  // namespace vordix
