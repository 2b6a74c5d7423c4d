#pragma once

#include "devicetimings.h"

#include <chrono>

// The waits beyond the search, short: no test sits through the program's 2 s confirmation, 3.25 s probe bound
// or 250 ms for an IPv6Reply that never comes. Each still leaves a loopback device and a listener time to answer.
inline constexpr DeviceTimings ShortDeviceTimings{{std::chrono::milliseconds(10), {std::chrono::milliseconds(100), 4}},
                                                  {std::chrono::milliseconds(750), std::chrono::milliseconds(60)},
                                                  std::chrono::milliseconds(30)};
