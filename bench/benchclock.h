#pragma once

#include <chrono>

// Every figure is taken on the monotonic clock, which is shared by all
// processes of the machine, so times taken in different processes compare.
using BenchClock = std::chrono::steady_clock;

inline double millisecondsBetween(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
