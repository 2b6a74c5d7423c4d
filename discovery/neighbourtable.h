#pragma once

#include "rtnetlink.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>

#include <optional>
#include <utility>

// Where the kernel stands with a neighbour: the states of its entries (NUD_*).
enum class NeighbourState {
    None,       // no state yet
    Incomplete, // resolution requests going out, none answered so far
    Reachable,  // answered recently
    Stale,      // answered once, not confirmed lately
    Delay,      // stale and in use: a confirmation is awaited before probing
    Probe,      // stale and in use: unicast requests going out
    Failed,     // every request of the cycle went unanswered
    NoArp,      // the link resolves nothing
    Permanent,  // configured by hand
};

// One entry of the kernel's neighbour table.
struct NeighbourEntry
{
    QHostAddress address;
    int interfaceIndex = 0;
    NeighbourState state = NeighbourState::None;
    QByteArray linkLayerAddress; // empty while nothing answered

    friend bool operator==(const NeighbourEntry &, const NeighbourEntry &) = default;
};

// What one datagram of a neighbour dump holds: its entries, and whether it ended the dump, or the kernel
// refused the request (error, a negative errno).
struct NeighbourMessages
{
    QList<NeighbourEntry> entries;
    bool done = false;
    int error = 0;
};

// The rtnetlink messages of one datagram that answer the request with that sequence number; other messages
// and entries of other address families are passed over, and a malformed message ends the reading.
NeighbourMessages parseNeighbourMessages(QByteArrayView datagram, quint32 sequence);

// What the kernel told a socket that joined its neighbour group in one datagram: the entries it added or
// changed, and those it removed, in that order within each list. A malformed message ends the reading.
struct NeighbourChanges
{
    QList<NeighbourEntry> changed;
    QList<NeighbourEntry> removed;
};
NeighbourChanges parseNeighbourChanges(QByteArrayView datagram);

// How the kernel resolves IPv4 addresses on an interface: the requests it broadcasts and hands to a daemon, and
// the time between two.
struct ResolutionSettings
{
    quint32 broadcastRequests = 0;
    quint32 daemonRequests = 0;
    quint64 intervalMs = 0;

    friend bool operator==(const ResolutionSettings &, const ResolutionSettings &) = default;
};

// The interface (0: the table's defaults) and settings an RTM_NEWNEIGHTBL body gives; nothing when it lacks one of
// them or is malformed.
std::optional<std::pair<int, ResolutionSettings>> parseResolutionSettings(QByteArrayView body);

// The kernel's neighbour table, read over an rtnetlink socket: needs no privileges.
class NeighbourTable
{
public:
    NeighbourTable();
    ~NeighbourTable();
    Q_DISABLE_COPY_MOVE(NeighbourTable)

    // The entries of that family (AnyIPProtocol: IPv4 and IPv6) as they stand; nothing when the table
    // cannot be read.
    std::optional<QList<NeighbourEntry>> read(QAbstractSocket::NetworkLayerProtocol family);
    // The IPv4 table's settings on that interface, or its defaults where it has none of its own; nothing when the
    // table cannot be read.
    std::optional<ResolutionSettings> resolutionSettings(int interfaceIndex);

private:
    Rtnetlink::Dump dump;
};
