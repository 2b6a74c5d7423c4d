#include "devicelist.h"
#include "deviceprotocol.h"
#include "kernelsockets.h"
#include "loopbacklinks.h"
#include "scenarios.h"
#include "udpendpoint.h"

#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

namespace {

QByteArray reply(int index)
{
    return QByteArray::number(0x100000 + index, 16).toUpper() + " 1 192.168." + QByteArray::number(index / 250) + '.'
           + QByteArray::number(index % 250 + 1) + " 255.255.255.0 192.168.1.1 Bench device "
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
    UdpEndpoint endpoint(loopbackLinks(device.localPort()));
    endpoint.renew();
    endpoint.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}));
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
    const KernelSockets::Queue queue = KernelSockets::queueOf(endpointPort);

    DeviceList devices;
    int read = 0;
    for (QByteArray datagram = endpoint.receive(0); !datagram.isEmpty(); datagram = endpoint.receive(0)) {
        ++read;
        devices.addFromReply(datagram);
    }

    metrics.set(QStringLiteral("sent"), replies - refused);
    metrics.set(QStringLiteral("queued_bytes"), double(queue.bytes));
    metrics.set(QStringLiteral("dropped"), double(queue.drops));
    metrics.set(QStringLiteral("read"), read);
    metrics.set(QStringLiteral("listed"), double(devices.size()));
}
