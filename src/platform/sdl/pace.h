// How fast the game runs in a window (see docs/playing.md for the choice).
#pragma once

namespace vordix {

// Passes of the main loop per second (--speed): a shot climbs 125 pixels a
// second, a tank of fuel lasts 100 seconds.
constexpr double kDefaultPassesPerSecond = 500.0;
// One step of a busy wait in nanoseconds (--step): a banner shows for
// 1.5 seconds, the legend for 3.
constexpr double kDefaultStepNanoseconds = 3000.0;
// Polls of the pause loop per second in the window. They are no passes of
// the main loop but a PC polling its keyboard in a loop, so they come faster:
// the 500 polls that hide "Paused" between two showings take a fifth of a
// second.
constexpr double kKeyPollsPerSecond = 2500.0;
// The speaker's loudness (--volume 0..100).
constexpr int kDefaultVolume = 50;

}  // namespace vordix
