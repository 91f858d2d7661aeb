// The PC's time of day: seconds since midnight, going up in the 18.2 Hz
// ticks of its clock and given to the hundredth of a second.
#pragma once

namespace vordix {

// The time of day at a local clock time (`fraction` the part of the second
// gone, 0 to below 1).
float SecondsSinceMidnightAt(int hour, int minute, int second, double fraction);

// The local time of day now.
float LocalSecondsSinceMidnight();

}  // namespace vordix
