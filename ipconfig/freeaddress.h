#pragma once

#include "devicelinks.h"
#include "ipv4settings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <variant>

// Settings that would bring a device into the workstation's network on one link, with an address no
// host answered for just now.
struct AddressProposal
{
    Ipv4Settings settings; // static; the gateway 0.0.0.0 when the link has no default gateway
    QString network;       // "10.77.0.0/24"
};

// Why no address is proposed.
struct NoProposal
{
    enum class Reason {
        NoNetworkAnswered, // the device answered on no interface that holds an IPv4 network
        NoNetwork,         // the link holds no IPv4 network
        NoFreeAddress,     // hosts answered for every candidate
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
// broadcast address, the gateway, or an address in taken; at most count of them.
QList<QHostAddress> candidateAddresses(const InterfaceNetwork &network, const QHostAddress &gateway,
                                       const QSet<quint32> &taken, qsizetype count);

// One entry of the kernel's neighbour table: complete when a host answered ARP for the address.
struct Neighbour
{
    QHostAddress address;
    QString interfaceName;
    bool complete = false;
};

// The entries of /proc/net/arp's text.
QList<Neighbour> parseArpTable(const QByteArray &text);

// How the search asks the link who holds an address: one datagram to it (so the kernel resolves it),
// then the neighbour table. Tests hand in their own.
class NeighbourProbe
{
public:
    virtual ~NeighbourProbe() = default;
    virtual void touch(const LinkInterface &link, const QHostAddress &address) = 0;
    virtual QList<Neighbour> neighbours() = 0;
};

// The system's: a datagram to UDP port 9 (discard) out of the link, and /proc/net/arp. Needs no privileges.
class SystemNeighbourProbe : public NeighbourProbe
{
public:
    void touch(const LinkInterface &link, const QHostAddress &address) override;
    QList<Neighbour> neighbours() override;
};

// A free address near the top of the link's network: one batch of candidates probed at once, the
// highest that no host answered for within wait taken. The workstation's addresses on the link and
// the addresses listed devices report are never proposed. Otherwise why not.
std::variant<AddressProposal, NoProposal> proposeFreeAddress(const LinkInterface &link,
                                                             const QList<Ipv4Value> &deviceAddresses,
                                                             NeighbourProbe &probe,
                                                             std::chrono::milliseconds wait = std::chrono::seconds(1));
