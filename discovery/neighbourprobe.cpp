#include "neighbourprobe.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QThread>
#include <QUdpSocket>

namespace {

constexpr quint16 DiscardPort = 9;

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
    const std::optional<ResolutionSettings> settings = table.resolutionSettings(link.index);
    if (!settings)
        return DefaultArpRequests * DefaultArpInterval;
    // Requests handed to a daemon count as well.
    return qint64(settings->broadcastRequests + qint64(settings->daemonRequests))
           * std::chrono::milliseconds(qint64(settings->intervalMs));
}

void SystemNeighbourProbe::pause(std::chrono::milliseconds time)
{
    QThread::msleep(ulong(time.count()));
}
