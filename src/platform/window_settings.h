// What a window backend is told when it opens: its size, its pace, its
// loudness and where its keys come from.
#pragma once

namespace vordix {

// Passes of the main loop per second: a shot climbs 125 pixels a second, a
// tank of fuel lasts 100 seconds (see docs/playing.md for the choice).
constexpr double kDefaultPassesPerSecond = 500.0;
// One step of a busy wait in nanoseconds: a banner shows for 1.5 seconds,
// the legend for 3.
constexpr double kDefaultStepNanoseconds = 3000.0;
// The speaker's loudness, 0..100.
constexpr int kDefaultVolume = 50;

struct WindowSettings {
  int scale = 0;  // window size in steps of 320x240; 0: fit the desktop
  bool integerScale = false;
  bool fullscreen = false;
  double passesPerSecond = kDefaultPassesPerSecond;
  double stepNanoseconds = kDefaultStepNanoseconds;
  int volume = kDefaultVolume;
  // False when a key script plays: the keyboard and controllers give no
  // keys (Esc asks to close), and typed lines show one key at a time.
  bool keyboard = true;
};

}  // namespace vordix
