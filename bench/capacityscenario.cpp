#include "devicelist.h"
#include "deviceprotocol.h"
#include "scenarios.h"
#include "udpendpoint.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

namespace {

struct QueueState
{
    qint64 queuedBytes = -1;
    qint64 drops = -1;
};

// The kernel's view of the IPv4 UDP socket bound to port: bytes waiting in
// its receive queue and datagrams it dropped for want of room.
QueueState queueOf(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray localPort = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine();
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 13 || !fields[1].endsWith(localPort))
            continue;
        bool ok = false;
        const qint64 queued = fields[4].split(':').value(1).toLongLong(&ok, 16);
        return {ok ? queued : -1, fields[12].toLongLong()};
    }
    return {};
}

QByteArray reply(int index)
{
    return QByteArray::number(0x100000 + index, 16).toUpper() + " 1 192.168." + QByteArray::number(index / 250)
           + '.' + QByteArray::number(index % 250 + 1) + " 255.255.255.0 192.168.1.1 Bench device "
           + QByteArray::number(index);
}

} // namespace

// The window's own endpoint and list logic, read without the 500 ms tick: a
// burst of replies arrives while nothing reads, then the queue is read empty
// with zero waits, each datagram handled as one tick would.
void measureCapacity(Metrics &metrics, const QCommandLineParser &parser)
{
    const int replies = optionNumber(parser, QStringLiteral("replies"));

    QUdpSocket device;
    if (!device.bind(QHostAddress::LocalHost, 0))
        throw BenchFailure(QStringLiteral("cannot bind the device socket"));
    UdpEndpoint endpoint({QHostAddress::LocalHost, device.localPort()});
    endpoint.renew();
    endpoint.send(DeviceProtocol::discoveryRequest());
    if (!device.waitForReadyRead(2000))
        throw BenchFailure(QStringLiteral("the endpoint sent no request"));
    const QNetworkDatagram request = device.receiveDatagram();
    const quint16 endpointPort = quint16(request.senderPort());

    int refused = 0;
    for (int i = 0; i < replies; ++i) {
        if (device.writeDatagram(reply(i), QHostAddress::LocalHost, endpointPort) < 0)
            ++refused;
    }
    QThread::msleep(50); // loopback delivers at once; this is only a margin
    const QueueState queue = queueOf(endpointPort);

    DeviceList devices;
    int read = 0;
    for (QByteArray datagram = endpoint.receive(0); !datagram.isEmpty(); datagram = endpoint.receive(0)) {
        ++read;
        devices.addFromReply(datagram);
    }

    metrics.set(QStringLiteral("sent"), replies - refused);
    metrics.set(QStringLiteral("queued_bytes"), double(queue.queuedBytes));
    metrics.set(QStringLiteral("dropped"), double(queue.drops));
    metrics.set(QStringLiteral("read"), read);
    metrics.set(QStringLiteral("listed"), double(devices.size()));
}
