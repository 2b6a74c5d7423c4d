#include "neighbourprobe.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QThread>
#include <QUdpSocket>

namespace {

constexpr quint16 DiscardPort = 9;

std::optional<int> linkSetting(const QString &linkName, const char *name)
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/neigh/%1/%2").arg(linkName, QLatin1StringView(name)));
    if (linkName.isEmpty() || linkName.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool number = false;
    const int value = file.readAll().trimmed().toInt(&number);
    return number && value >= 0 ? std::optional(value) : std::nullopt;
}

} // namespace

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

std::optional<QList<NeighbourEntry>> SystemNeighbourProbe::neighbours()
{
    return table.read(QAbstractSocket::IPv4Protocol);
}

std::chrono::milliseconds SystemNeighbourProbe::resolutionCycle(const LinkInterface &link)
{
    const std::optional<int> broadcasts = linkSetting(link.name, "mcast_solicit");
    // Requests handed to a daemon count as well.
    const std::optional<int> daemon = linkSetting(link.name, "app_solicit");
    const std::optional<int> interval = linkSetting(link.name, "retrans_time_ms");
    if (!broadcasts || !daemon || !interval)
        return DefaultArpRequests * DefaultArpInterval;
    return (qint64(*broadcasts) + *daemon) * std::chrono::milliseconds(*interval);
}

void SystemNeighbourProbe::pause(std::chrono::milliseconds time)
{
    QThread::msleep(ulong(time.count()));
}
