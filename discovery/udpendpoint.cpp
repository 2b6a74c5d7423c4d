#include "udpendpoint.h"

#include "packetsend.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <QVariant>
#include <QtDebug>

#include <algorithm>

#include <linux/sock_diag.h>
#include <sys/socket.h>

namespace {

// Each turn of the event loop moves at most this many, so that a flood
// cannot hold the loop; what is left raises readyRead again.
constexpr int ArrivalsPerTurn = 1024;

ReceivedDatagram received(const QNetworkDatagram &datagram)
{
    return {datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()), int(datagram.interfaceIndex())};
}

} // namespace

bool SendResult::sentOnSome() const
{
    return std::any_of(copies.begin(), copies.end(), [](const Copy &copy) { return !copy.refusal; });
}

QString SendResult::refusalReason() const
{
    for (const Copy &copy : copies) {
        if (copy.refusal)
            return *copy.refusal;
    }
    return {};
}

std::optional<SendFailure> SendResult::failure() const
{
    if (noInterface())
        return SendFailure{SendFailure::Kind::NoInterface, {}};
    if (allRefused())
        return SendFailure{SendFailure::Kind::Refused, refusalReason()};
    return std::nullopt;
}

UdpEndpoint::UdpEndpoint(DeviceLinks links, QueueLimits queueLimits)
    : deviceLinks(std::move(links))
    , limits(queueLimits)
{
}

UdpEndpoint::UdpEndpoint(QueueLimits queueLimits)
    : UdpEndpoint(DeviceLinks(DeviceProtocol::Destination{}, {}), queueLimits)
{
}

UdpEndpoint::~UdpEndpoint() = default;

void UdpEndpoint::renew(DeviceLinks links)
{
    deviceLinks = std::move(links);
    renew();
}

void UdpEndpoint::renew()
{
    closedSocketsDrops += systemDrops();
    socket.reset();
    queue.clear();
    queuedBytes = 0;
    dropReported = false;
    socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy); // devices are on the LAN; no proxy lookup thread for them
    // Port 0: the system picks a fresh local port, so late answers sent to the
    // old socket's port cannot reach the new one.
    if (socket->bind(QHostAddress::AnyIPv4, 0)) {
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(limits.kernelBytes));
        QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [this] { takeArrivals(); });
    }
}

SendResult UdpEndpoint::send(const QByteArray &payload)
{
    return send(payload, deviceLinks.interfaces);
}

SendResult UdpEndpoint::send(const QByteArray &payload, const QList<LinkInterface> &interfaces)
{
    SendResult result;
    for (const LinkInterface &link : interfaces)
        result.copies.append({link, sendOn(link, payload)});
    return result;
}

std::optional<QString> UdpEndpoint::sendOn(const LinkInterface &link, const QByteArray &payload)
{
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        return QStringLiteral("No socket is open");
    // Linux sends a limited broadcast out of the default route's interface
    // only; naming the interface makes each copy leave through its own link.
    return sendPacket(int(socket->socketDescriptor()), payload, deviceLinks.destination, {link.index, {}});
}

QByteArray UdpEndpoint::receive(int waitMs)
{
    const std::optional<ReceivedDatagram> datagram = receiveDatagram(waitMs);
    return datagram ? datagram->payload : QByteArray();
}

std::optional<ReceivedDatagram> UdpEndpoint::receiveDatagram(int waitMs)
{
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        return std::nullopt;
    // The handlers that wait do not return to the event loop, so the system's
    // queue is read here too, after the own queue, which holds what came first.
    if (queue.empty() && !socket->hasPendingDatagrams() && (waitMs <= 0 || !socket->waitForReadyRead(waitMs)))
        return std::nullopt;
    if (queue.empty()) {
        // Nothing moved it while waiting: take it from the system.
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid())
            return std::nullopt;
        return received(datagram);
    }
    ReceivedDatagram next = std::move(queue.front());
    queue.pop_front();
    queuedBytes -= next.payload.size();
    return next;
}

ReceiveLosses UdpEndpoint::losses() const
{
    return {closedSocketsDrops + systemDrops(), dropped};
}

quint64 UdpEndpoint::systemDrops() const
{
    if (!socket || socket->socketDescriptor() < 0)
        return 0;
    // The socket's own drop counter, the one SO_RXQ_OVFL stamps on later datagrams: read here it
    // also holds the drops after the last datagram that came in, and QUdpSocket keeps reading.
    quint32 memory[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof memory;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_MEMINFO, memory, &size) != 0
        || size <= SK_MEMINFO_DROPS * sizeof(quint32))
        return 0;
    return memory[SK_MEMINFO_DROPS];
}

void UdpEndpoint::takeArrivals()
{
    for (int taken = 0; taken < ArrivalsPerTurn && socket->hasPendingDatagrams(); ++taken) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid())
            return;
        keep(datagram);
    }
}

void UdpEndpoint::keep(const QNetworkDatagram &datagram)
{
    const qsizetype size = datagram.data().size();
    if (qsizetype(queue.size()) >= limits.datagrams || queuedBytes + size > limits.bytes) {
        ++dropped;
        if (!dropReported) {
            dropReported = true;
            qWarning("Device datagrams are being dropped: the queue keeps at most %lld datagrams or %lld bytes",
                     qlonglong(limits.datagrams), qlonglong(limits.bytes));
        }
        return;
    }
    queuedBytes += size;
    queue.push_back(received(datagram));
}
