#pragma once

#include "devicelinks.h"
#include "neighbourlookup.h"
#include "neighbourprobe.h"
#include "receiving.h"

#include <QHostAddress>
#include <QString>

#include <functional>

// The links as they are now. Called at every search, so an interface that comes up while the
// program runs is used from the next search on. The programs hand in workstationLinks; tests, loopback.
using LinkSource = std::function<DeviceLinks()>;

// Where a web probe of an address a device reported really goes; a null result means no attempt.
// Empty: the address itself. Tests route documentation addresses to loopback listeners.
using AddressRoute = std::function<QHostAddress(const QHostAddress &reported)>;

// Where the device traffic of a window or a command goes; the caller hands it in.
struct DeviceNetwork
{
    explicit DeviceNetwork(LinkSource links, quint16 webPort = 80, AddressRoute webRoute = {},
                           NeighbourProbeSource neighbourProbe = {})
        : links(std::move(links))
        , webPort(webPort)
        , webRoute(std::move(webRoute))
        , neighbourProbe(std::move(neighbourProbe))
    {
    }

    LinkSource links;
    quint16 webPort;
    AddressRoute webRoute;
    // How Suggest asks the links who holds an address.
    NeighbourProbeSource neighbourProbe;
    // What the window's endpoint keeps: the program's defaults; tests hand in a small receive buffer.
    QueueLimits receiving;
    // The file every change is recorded in before it is sent, which undo reads: the user's by main(), a
    // temporary one by tests; empty, nothing is recorded and nothing can be undone.
    QString journal;
    // Where the list learns each device's MAC address; empty: the kernel's table.
    NeighbourLookupSource neighbourLookup;
};
