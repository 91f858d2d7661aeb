// A log of the window's frames and of the keys the game reads, for measuring
// frame cadence, start-up time and key-to-screen latency from outside
// (scripts/desktop-bench.sh). Written only when the environment variable
// VORDIX_TRACE_FRAMES names a file; otherwise nothing is opened and each
// call is a test of a null pointer.
//
// One line per event, times in nanoseconds of the system clock (as bash's
// $EPOCHREALTIME, so a script can set them against its own):
//   period S      the display's refresh period in seconds, first
//   frame T P N   a frame tick at T; P 1 when a picture went out, N the
//                 pixels of that picture that are not colour 0
//   key T         the game read a key typed on the keyboard
//   hold S E      the game was held from S to E by a note or a busy wait
//                 (banners, the legend), as the rules hold it
#pragma once

#include <cstdio>
#include <memory>

namespace vordix {

class FrameTrace {
 public:
  // Opens the file named by VORDIX_TRACE_FRAMES, if any.
  FrameTrace();
  ~FrameTrace();
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;

  bool On() const { return file_ != nullptr; }
  void Period(double seconds);
  void Frame(bool presented, const unsigned char* screen, int size);
  void Key();
  // A hold that began at `start` (a value of Now()) ends now.
  void Held(long long start);
  // Nanoseconds of the system clock.
  static long long Now();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace vordix
