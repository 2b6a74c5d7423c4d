#include "freeaddress.h"

#include "ipv4bits.h"
#include "networkfit.h"

#include <QHash>

namespace {

constexpr qsizetype Batch = 16;
constexpr std::chrono::milliseconds TablePollInterval{50};
// 169.254.0.0/16 and the 256 addresses at each end of it.
constexpr quint32 LinkLocal = 0xA9FE0000;
constexpr quint32 LinkLocalMask = 0xFFFF0000;
constexpr quint32 LinkLocalEdgeMask = 0xFFFFFF00;

bool reservedLinkLocal(quint32 address)
{
    const quint32 block = address & LinkLocalEdgeMask;
    return (address & LinkLocalMask) == LinkLocal && (block == LinkLocal || block == (LinkLocal | 0xFF00));
}

enum class Verdict { Asking, Held, Free };

// A state of an entry of the address: whether a host holds it, gave no answer a whole cycle long, or
// is still being asked for.
Verdict verdictOf(NeighbourState state)
{
    switch (state) {
    case NeighbourState::None:
    case NeighbourState::Incomplete:
        return Verdict::Asking;
    case NeighbourState::Failed:
        return Verdict::Free;
    case NeighbourState::Reachable:
    case NeighbourState::Stale:
    case NeighbourState::Delay:
    case NeighbourState::Probe:
    case NeighbourState::NoArp:
    case NeighbourState::Permanent:
        break;
    }
    return Verdict::Held;
}

// The highest candidate not held, once it is known to be free; how far the asking stands otherwise.
struct Standing
{
    std::optional<quint32> free;
    bool settled = false; // nothing more to learn: a free one found, or every candidate held
};

Standing standingOf(const QList<QHostAddress> &candidates, const QHash<quint32, Verdict> &verdicts)
{
    for (const QHostAddress &candidate : candidates) {
        switch (verdicts.value(candidate.toIPv4Address())) {
        case Verdict::Held:
            continue;
        case Verdict::Free:
            return {candidate.toIPv4Address(), true};
        case Verdict::Asking:
            return {};
        }
    }
    return {std::nullopt, true};
}

// Once the wait is over: the highest candidate that failed, whatever is still asked above it.
std::optional<quint32> highestFree(const QList<QHostAddress> &candidates, const QHash<quint32, Verdict> &verdicts)
{
    for (const QHostAddress &candidate : candidates) {
        if (verdicts.value(candidate.toIPv4Address()) == Verdict::Free)
            return candidate.toIPv4Address();
    }
    return std::nullopt;
}

Ipv4Value valueOf(quint32 number)
{
    return Ipv4Value{Ipv4::dotted(number).toLatin1(), number};
}

// The proposal with the link's gateway, or without it (0.0.0.0) when the cut-off check finds the device could
// not use it.
AddressProposal proposalOf(quint32 address, const InterfaceNetwork &network, const QHostAddress &gateway)
{
    AddressProposal proposal{{false, valueOf(address), valueOf(Ipv4::maskOf(network.prefixLength)), valueOf(0)},
                             networkText(network),
                             std::nullopt};
    if (gateway.isNull())
        return proposal;
    Ipv4Settings withGateway = proposal.settings;
    withGateway.gateway = valueOf(gateway.toIPv4Address());
    const std::optional<CutOff> cutOff = cutOffReason(withGateway);
    if (cutOff && cutOff->field == CutOff::Field::Gateway)
        proposal.leftOutGateway = cutOff;
    else
        proposal.settings = withGateway;
    return proposal;
}

} // namespace

std::optional<InterfaceNetwork> proposalNetwork(const LinkInterface &link)
{
    if (link.networks.isEmpty())
        return std::nullopt;
    if (!link.gateway.isNull()) {
        for (const InterfaceNetwork &network : link.networks) {
            if (link.gateway.isInSubnet(network.address, network.prefixLength))
                return network;
        }
    }
    return link.networks.constFirst();
}

QList<QHostAddress> candidateAddresses(const InterfaceNetwork &network, const QHostAddress &gateway,
                                       const QSet<quint32> &taken, qsizetype count)
{
    const quint32 mask = Ipv4::maskOf(network.prefixLength);
    const quint32 first = network.address.toIPv4Address() & mask;
    const quint32 last = first | ~mask;
    const bool edges = network.prefixLength <= Ipv4::LongestPrefixWithEdges;

    QList<QHostAddress> candidates;
    for (quint64 value = edges ? last - 1 : last; value >= (edges ? first + 1 : first) && candidates.size() < count;
         --value) {
        const quint32 address = quint32(value);
        if (QHostAddress(address) != gateway && !taken.contains(address) && !reservedLinkLocal(address))
            candidates.append(QHostAddress(address));
        if (value == 0)
            break;
    }
    return candidates;
}

std::chrono::milliseconds probeWait(std::chrono::milliseconds resolutionCycle)
{
    return std::min(resolutionCycle + resolutionCycle / ProbeWaitMarginDivisor, LongestProbeWait);
}

std::variant<AddressProposal, NoProposal> proposeFreeAddress(const LinkInterface &link,
                                                             const QList<Ipv4Value> &deviceAddresses,
                                                             NeighbourProbe &probe)
{
    const std::optional<InterfaceNetwork> network = proposalNetwork(link);
    if (!network)
        return NoProposal{NoProposal::Reason::NoNetwork, link.name, {}};

    QSet<quint32> taken;
    for (const InterfaceNetwork &own : link.networks)
        taken.insert(own.address.toIPv4Address());
    for (const Ipv4Value &address : deviceAddresses) {
        if (address.number)
            taken.insert(*address.number);
    }
    const QList<QHostAddress> candidates = candidateAddresses(*network, link.gateway, taken, Batch);
    const std::chrono::milliseconds wait = probeWait(probe.resolutionCycle(link));
    // All at once: every entry runs the kernel's cycle side by side.
    for (const QHostAddress &candidate : candidates)
        probe.touch(link, candidate);

    QHash<quint32, Verdict> verdicts;
    for (const QHostAddress &candidate : candidates)
        verdicts.insert(candidate.toIPv4Address(), Verdict::Asking);
    const auto readTable = [&] {
        for (const NeighbourEntry &entry : probe.neighbours().value_or(QList<NeighbourEntry>())) {
            const auto verdict = verdicts.find(entry.address.toIPv4Address());
            if (entry.interfaceIndex != link.index || entry.address.protocol() != QAbstractSocket::IPv4Protocol
                || verdict == verdicts.end() || *verdict == Verdict::Held)
                continue;
            // An answer after the failure still shows a host holds the address.
            if (const Verdict now = verdictOf(entry.state); now != Verdict::Asking)
                *verdict = now;
        }
    };
    readTable();
    std::optional<quint32> free;
    for (std::chrono::milliseconds waited{0};; waited += TablePollInterval) {
        const Standing standing = standingOf(candidates, verdicts);
        if (standing.settled) {
            free = standing.free;
            break;
        }
        if (waited >= wait) {
            free = highestFree(candidates, verdicts);
            break;
        }
        probe.pause(std::min(TablePollInterval, wait - waited));
        readTable();
    }
    if (!free)
        return NoProposal{NoProposal::Reason::NoFreeAddress, {}, networkText(*network)};
    return proposalOf(*free, *network, link.gateway);
}
