#include "udpendpoint.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <thread>

namespace {

// A device on loopback that the endpoint under test talks to.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(const QHostAddress &address = QHostAddress::LocalHost)
    {
        if (!socket.bind(address, 0))
            qFatal("cannot bind a loopback peer: %s", qPrintable(socket.errorString()));
    }
    DeviceProtocol::Destination destination() const { return {socket.localAddress(), socket.localPort()}; }

    QNetworkDatagram take()
    {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(2000))
            return {};
        return socket.receiveDatagram();
    }
    // Sends back to whoever sent the last datagram taken.
    void answer(const QNetworkDatagram &to, const QByteArray &payload)
    {
        socket.writeDatagram(payload, to.senderAddress(), quint16(to.senderPort()));
    }
    bool idle() { return !socket.waitForReadyRead(100); }

    QUdpSocket socket;
};

} // namespace

class TestUdpEndpoint : public QObject
{
    Q_OBJECT

private slots:
    void send_isOneDatagramToTheRenewalDestination();
    void receive_makesTheSenderTheDestination();
    void renew_dropsWhatIsQueuedAndTakesANewPort();
    void receive_withoutWaitReturnsNothing();
    void receive_waitsForADatagramThatArrivesLater();
    void emptyDatagram_readsAsNothing();
    void largestDatagram_isReadWhole();
    void refusedSend_reportsTheSystemsReason();
};

void TestUdpEndpoint::send_isOneDatagramToTheRenewalDestination()
{
    LoopbackPeer device;
    UdpEndpoint endpoint(device.destination());
    endpoint.renew();
    const QByteArray payload("id 5 1\0", 7);
    QCOMPARE(endpoint.send(payload), std::nullopt);
    QCOMPARE(endpoint.send("second"), std::nullopt);
    QCOMPARE(device.take().data(), payload);
    QCOMPARE(device.take().data(), QByteArray("second"));
}

void TestUdpEndpoint::receive_makesTheSenderTheDestination()
{
    LoopbackPeer device;
    LoopbackPeer other(QHostAddress(QStringLiteral("127.0.0.2")));
    UdpEndpoint endpoint(device.destination());
    endpoint.renew();
    endpoint.send("query");
    const QNetworkDatagram query = device.take();

    other.answer(query, "from other");
    QCOMPARE(endpoint.receive(2000), QByteArray("from other"));
    QCOMPARE(endpoint.destination().address, other.socket.localAddress());
    QCOMPARE(endpoint.destination().port, other.socket.localPort());
    endpoint.send("to other");
    QCOMPARE(other.take().data(), QByteArray("to other"));
    QVERIFY(device.idle());

    endpoint.renew();
    endpoint.send("after renewal");
    QCOMPARE(device.take().data(), QByteArray("after renewal"));
}

void TestUdpEndpoint::renew_dropsWhatIsQueuedAndTakesANewPort()
{
    LoopbackPeer device;
    UdpEndpoint endpoint(device.destination());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram first = device.take();
    device.answer(first, "one");
    device.answer(first, "two");
    QCOMPARE(endpoint.receive(2000), QByteArray("one"));

    endpoint.renew();
    device.answer(first, "late for the old socket");
    QCOMPARE(endpoint.receive(200), QByteArray());

    endpoint.send("hello again");
    const QNetworkDatagram second = device.take();
    QVERIFY(second.senderPort() != first.senderPort());
}

void TestUdpEndpoint::receive_withoutWaitReturnsNothing()
{
    LoopbackPeer device;
    UdpEndpoint endpoint(device.destination());
    QCOMPARE(endpoint.receive(0), QByteArray()); // no socket yet
    endpoint.renew();
    endpoint.send("hello");
    QCOMPARE(endpoint.receive(0), QByteArray());
    QCOMPARE(endpoint.destination().port, device.socket.localPort());
}

void TestUdpEndpoint::receive_waitsForADatagramThatArrivesLater()
{
    LoopbackPeer device;
    UdpEndpoint endpoint(device.destination());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();

    std::thread lateAnswer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QUdpSocket sender;
        sender.writeDatagram("late", request.senderAddress(), quint16(request.senderPort()));
    });
    const QByteArray received = endpoint.receive(3000);
    lateAnswer.join();
    QCOMPARE(received, QByteArray("late"));
}

void TestUdpEndpoint::emptyDatagram_readsAsNothing()
{
    LoopbackPeer device;
    LoopbackPeer other(QHostAddress(QStringLiteral("127.0.0.2")));
    UdpEndpoint endpoint(device.destination());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();
    other.answer(request, QByteArray());
    device.answer(request, "after the empty one");

    QCOMPARE(endpoint.receive(2000), QByteArray());
    QCOMPARE(endpoint.destination().port, device.socket.localPort()); // nothing was received
    QCOMPARE(endpoint.receive(2000), QByteArray("after the empty one"));
}

void TestUdpEndpoint::largestDatagram_isReadWhole()
{
    LoopbackPeer device;
    UdpEndpoint endpoint(device.destination());
    endpoint.renew();
    endpoint.send("hello");
    QByteArray large(65507, 'x');
    large[0] = 'a';
    large[65506] = 'z';
    device.answer(device.take(), large);
    QCOMPARE(endpoint.receive(2000), large);
}

void TestUdpEndpoint::refusedSend_reportsTheSystemsReason()
{
    LoopbackPeer device;
    UdpEndpoint endpoint(device.destination());
    QVERIFY(endpoint.send("before renewal").has_value());
    endpoint.renew();
    const std::optional<QString> refused = endpoint.send(QByteArray(70000, 'x'));
    QVERIFY(refused.has_value());
    QVERIFY(!refused->isEmpty());
}

QTEST_GUILESS_MAIN(TestUdpEndpoint)
#include "tst_udpendpoint.moc"
