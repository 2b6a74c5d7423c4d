#include "freeaddress.h"

#include "ipv4bits.h"
#include "networkfit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QThread>
#include <QUdpSocket>

namespace {

constexpr qsizetype Batch = 16;
constexpr quint16 DiscardPort = 9;
constexpr std::chrono::milliseconds TablePollInterval{50};
// ATF_COM: the kernel has the host's hardware address.
constexpr uint ArpComplete = 0x2;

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
        if (QHostAddress(address) != gateway && !taken.contains(address))
            candidates.append(QHostAddress(address));
        if (value == 0)
            break;
    }
    return candidates;
}

QList<Neighbour> parseArpTable(const QByteArray &text)
{
    // IP address, HW type, Flags, HW address, Mask, Device; the first line names them.
    QList<Neighbour> neighbours;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 6)
            continue;
        const QHostAddress address(QString::fromLatin1(fields[0]));
        bool numeric = false;
        const uint flags = fields[2].toUInt(&numeric, 16);
        if (address.protocol() != QAbstractSocket::IPv4Protocol || !numeric)
            continue;
        neighbours.append({address, QString::fromLatin1(fields[5]), (flags & ArpComplete) != 0});
    }
    return neighbours;
}

void SystemNeighbourProbe::touch(const LinkInterface &link, const QHostAddress &address)
{
    QUdpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    // Left unbound, the socket would be a dual-stack IPv6 one, and the system refuses an IPv4 destination
    // with an IPv6 interface choice.
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return;
    QNetworkDatagram datagram(QByteArray(), address, DiscardPort);
    datagram.setInterfaceIndex(uint(link.index));
    socket.writeDatagram(datagram);
}

QList<Neighbour> SystemNeighbourProbe::neighbours()
{
    QFile table(QStringLiteral("/proc/net/arp"));
    return table.open(QIODevice::ReadOnly) ? parseArpTable(table.readAll()) : QList<Neighbour>();
}

std::variant<AddressProposal, NoProposal> proposeFreeAddress(const LinkInterface &link,
                                                             const QList<Ipv4Value> &deviceAddresses,
                                                             NeighbourProbe &probe, std::chrono::milliseconds wait)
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
    for (const QHostAddress &candidate : candidates)
        probe.touch(link, candidate);

    QSet<quint32> open;
    for (const QHostAddress &candidate : candidates)
        open.insert(candidate.toIPv4Address());
    QSet<quint32> held;
    const auto readTable = [&] {
        for (const Neighbour &neighbour : probe.neighbours()) {
            if (neighbour.complete && neighbour.interfaceName == link.name
                && open.contains(neighbour.address.toIPv4Address()))
                held.insert(neighbour.address.toIPv4Address());
        }
    };
    // A host answers ARP within milliseconds; silence is only known once the wait is over.
    readTable();
    const QDeadlineTimer deadline(wait);
    while (!deadline.hasExpired() && held.size() < open.size()) {
        QThread::msleep(ulong(std::min<qint64>(TablePollInterval.count(), deadline.remainingTime())));
        readTable();
    }
    const auto value = [](quint32 number) { return Ipv4Value{Ipv4::dotted(number).toLatin1(), number}; };
    for (const QHostAddress &candidate : candidates) {
        if (held.contains(candidate.toIPv4Address()))
            continue;
        const Ipv4Value gateway = link.gateway.isNull() ? value(0) : value(link.gateway.toIPv4Address());
        return AddressProposal{
            {false, value(candidate.toIPv4Address()), value(Ipv4::maskOf(network->prefixLength)), gateway},
            networkText(*network)};
    }
    return NoProposal{NoProposal::Reason::NoFreeAddress, {}, networkText(*network)};
}
