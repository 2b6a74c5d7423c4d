#pragma once

#include "devicesearch.h"

#include <chrono>

// Windows under test pace their searches fast, so no test waits the program's half second per
// reply or its 5 s for nobody to answer. The poll still leaves the event loop time for a test's
// checks between two ticks.
inline constexpr SearchTimings ShortSearchTimings{std::chrono::milliseconds(60), std::chrono::milliseconds(600)};

// For tests of what a window does with its list, not of how the list fills: a reply a tick, soon.
inline constexpr SearchTimings QuickListTimings{std::chrono::milliseconds(10), ShortSearchTimings.answerTime};

// A wait long enough for the given number of ticks.
inline int ticksMs(int ticks)
{
    return int(ticks * ShortSearchTimings.pollInterval.count());
}
