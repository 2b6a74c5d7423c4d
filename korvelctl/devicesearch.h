#pragma once

#include "deviceoutput.h"

#include <QList>

#include <chrono>
#include <functional>

class UdpEndpoint;
struct SendResult;

// One search on a fresh socket of the endpoint: the DiscoveryRequest once out of every interface,
// then every reply read as it arrives, with no pacing, until the wait ends or enough() says the
// device just listed is the one wanted. Each device is listed once (the first reply of an ID counts,
// letter case ignored) with the interface its reply came in on, in arrival order.
struct SearchOutcome
{
    // A flood of made-up IDs over a long wait must not grow the list without end.
    static constexpr qsizetype MaxDevices = 65536;

    QList<ListedDevice> devices;
    bool full = false;    // reading stopped at MaxDevices
    bool sent = false;    // at least one copy of the request went out
    QStringList refusals; // one line per interface whose copy the system refused, or why none was tried
};

SearchOutcome searchDevices(UdpEndpoint &endpoint, std::chrono::milliseconds wait,
                            const std::function<bool(const ListedDevice &)> &enough = {});

// The lines that say what became of a send's copies: one per refused interface, or that
// there was no interface to send on. Empty when every copy went out.
QStringList sendRefusals(const SendResult &result);
