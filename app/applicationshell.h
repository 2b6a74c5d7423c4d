#pragma once

#include "main_dlg.h"

#include <chrono>

// The program's pace: one reply listed every half second, and 5 s for devices to answer.
inline constexpr SearchTimings ProgramSearchTimings{std::chrono::milliseconds(500), std::chrono::seconds(5)};

// Shows the main window where it was left in the last run, else centred, and runs the event loop
// until the program ends; then remembers where it was left. Returns the exit status.
int runMainWindow(DeviceNetwork network, SearchTimings timings, DeviceTimings deviceTimings);
