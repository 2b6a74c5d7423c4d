#pragma once

#include "cutoffcheck.h"
#include "devicelinks.h"
#include "ipv4settings.h"
#include "neighbourprobe.h"

#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

// Settings that would bring a device into the workstation's network on one link, with an address for
// which the kernel asked the link a whole cycle long and no host answered.
struct AddressProposal
{
    Ipv4Settings settings; // static; the gateway 0.0.0.0 when the link has none the device could use
    QString network;       // "10.77.0.0/24"
    // The link's default gateway when it is left out, and why: what the cut-off check finds in it.
    std::optional<CutOff> leftOutGateway = std::nullopt;
};

// Why no address is proposed.
struct NoProposal
{
    enum class Reason {
        NoNetworkAnswered, // the device answered on no interface that holds an IPv4 network
        NoNetwork,         // the link holds no IPv4 network
        NoFreeAddress,     // hosts answered for every candidate, or the kernel did not give them up in time
    };
    Reason reason = Reason::NoNetworkAnswered;
    QString linkName; // NoNetwork
    QString network;  // NoFreeAddress: "10.77.0.0/24"

    friend bool operator==(const NoProposal &, const NoProposal &) = default;
};

// The network a proposal is taken from: of the link's IPv4 networks the one that holds its default
// gateway, otherwise the first; none when the link holds no IPv4 network.
std::optional<InterfaceNetwork> proposalNetwork(const LinkInterface &link);

// The addresses that may be proposed, from the top of the network down: never the network's own or
// broadcast address, the gateway, an address in taken, or one of the first or last 256 of 169.254.0.0/16,
// which RFC 3927 reserves; at most count of them.
QList<QHostAddress> candidateAddresses(const InterfaceNetwork &network, const QHostAddress &gateway,
                                       const QSet<quint32> &taken, qsizetype count);

// How much longer than the kernel's cycle the probe waits for its entries to fail: its timers may fire
// that late. No wait is longer than LongestProbeWait, as the window blocks meanwhile.
inline constexpr int ProbeWaitMarginDivisor = 8;
inline constexpr std::chrono::milliseconds LongestProbeWait{10'000};
std::chrono::milliseconds probeWait(std::chrono::milliseconds resolutionCycle);

// A free address near the top of the link's network: one batch of candidates probed at once, the
// highest whose neighbour entry went to FAILED taken. An entry that shows a host answered (REACHABLE,
// STALE, DELAY, PROBE, PERMANENT, or NOARP, where nothing is asked) holds its address; one that never
// shows up, vanishes or stays INCOMPLETE until probeWait() of the link's cycle is over is not free
// either. Ends as soon as the highest address not held has failed. The workstation's addresses on the
// link and the addresses listed devices report are never proposed. Otherwise why not.
std::variant<AddressProposal, NoProposal> proposeFreeAddress(const LinkInterface &link,
                                                             const QList<Ipv4Value> &deviceAddresses,
                                                             NeighbourProbe &probe);
