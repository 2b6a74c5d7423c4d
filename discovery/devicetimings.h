#pragma once

#include <chrono>

// How the confirmation of sent settings asks: a DiscoveryRequest every round, for at most rounds of them. Each
// round is heard to its end, so a round is as long as the slowest device takes to answer.
struct ConfirmationTimings
{
    std::chrono::milliseconds round;
    int rounds;
};

// A save: the copies of a command this far apart, then the confirmation.
struct SaveTimings
{
    std::chrono::milliseconds sendPause;
    ConfirmationTimings confirmation;
};

// The one bound every probe of an inspection shares, and within it the wait for the IPv6Reply once the IPv4
// probe has its verdict.
struct InspectionTimings
{
    std::chrono::milliseconds bound;
    std::chrono::milliseconds ipv6ReplyWait;
};

// How long a window or a command waits on devices beyond its search; the caller hands it in, as the blocking
// waits cannot be hurried any other way.
struct DeviceTimings
{
    SaveTimings save;
    InspectionTimings inspection;
    // korvelctl's show and set: how long the search goes on after every device named has answered.
    std::chrono::milliseconds twinGrace;
};

// The programs' own: three copies 50 ms apart, a request every 500 ms for 2 s; the 3 s a single web attempt
// was given and the 250 ms wait for the IPv6Reply; 100 ms for a twin's reply.
inline constexpr DeviceTimings ProgramDeviceTimings{
    {std::chrono::milliseconds(50), {std::chrono::milliseconds(500), 4}},
    {std::chrono::milliseconds(3250), std::chrono::milliseconds(250)},
    std::chrono::milliseconds(100)};
