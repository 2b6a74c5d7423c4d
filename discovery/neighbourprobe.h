#pragma once

#include "devicelinks.h"
#include "neighbourtable.h"

#include <QHostAddress>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// How Suggest asks the link who holds an address: one datagram to it, so that the kernel resolves it by ARP,
// then the kernel's neighbour entries, looked at again as time passes. Tests hand in their own.
class NeighbourProbe
{
public:
    virtual ~NeighbourProbe() = default;
    virtual void touch(const LinkInterface &link, const QHostAddress &address) = 0;
    // The IPv4 entries as they stand; nothing when the table cannot be read.
    virtual std::optional<QList<NeighbourEntry>> neighbours() = 0;
    // How long the kernel asks on the link before it gives an address up: its broadcast requests times their
    // interval.
    virtual std::chrono::milliseconds resolutionCycle(const LinkInterface &link) = 0;
    // Lets that much time pass before the next look.
    virtual void pause(std::chrono::milliseconds time) = 0;
};

// The kernel's cycle when the link's settings cannot be read: 3 requests 1 s apart.
inline constexpr int DefaultArpRequests = 3;
inline constexpr std::chrono::milliseconds DefaultArpInterval{1000};

// The system's: a datagram to UDP port 9 (discard) out of the link, the table handed in, and the broadcast and
// daemon requests and their interval that the kernel's neighbour table holds for the link. Needs no privileges.
class SystemNeighbourProbe : public NeighbourProbe
{
public:
    explicit SystemNeighbourProbe(NeighbourTable &table)
        : table(table)
    {
    }
    void touch(const LinkInterface &link, const QHostAddress &address) override;
    std::optional<QList<NeighbourEntry>> neighbours() override;
    std::chrono::milliseconds resolutionCycle(const LinkInterface &link) override;
    void pause(std::chrono::milliseconds time) override;

private:
    NeighbourTable &table;
};

// Where a window or a command gets its probe from; empty: the system's.
using NeighbourProbeSource = std::function<std::unique_ptr<NeighbourProbe>()>;
