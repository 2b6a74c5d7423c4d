#include "udpendpoint.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QVariant>
#include <QUdpSocket>

#include <sys/socket.h>

namespace {

// Room for many devices answering one search at once; the system may grant less.
constexpr int ReceiveQueueBytes = 1 << 20;

void allowBroadcast(QUdpSocket &socket)
{
    const int on = 1;
    ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

} // namespace

UdpEndpoint::UdpEndpoint(DeviceProtocol::Destination renewalDestination)
    : renewalTarget(std::move(renewalDestination))
    , current(renewalTarget)
{
}

UdpEndpoint::~UdpEndpoint() = default;

void UdpEndpoint::renew()
{
    socket.reset();
    socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy); // devices are on the LAN; no proxy lookup thread for them
    // Port 0: the system picks a fresh local port, so late answers sent to the
    // old socket's port cannot reach the new one.
    if (socket->bind(QHostAddress::AnyIPv4, 0)) {
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(ReceiveQueueBytes));
        allowBroadcast(*socket);
    }
    current = renewalTarget;
}

std::optional<QString> UdpEndpoint::send(const QByteArray &payload)
{
    if (!socket)
        return QStringLiteral("No socket is open");
    if (socket->writeDatagram(payload, current.address, current.port) == payload.size())
        return std::nullopt;
    return socket->errorString();
}

QByteArray UdpEndpoint::receive(int waitMs)
{
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        return {};
    if (!socket->hasPendingDatagrams() && (waitMs <= 0 || !socket->waitForReadyRead(waitMs)))
        return {};
    const QNetworkDatagram datagram = socket->receiveDatagram();
    if (datagram.data().isEmpty())
        return {};
    current = {datagram.senderAddress(), quint16(datagram.senderPort())};
    return datagram.data();
}
