/*
 * Checks sending and receiving through a UdpEndpoint against real sockets on loopback, where a
 * LoopbackDevice plays the other side. The endpoint needs a renew() before it can send, and each
 * renewal gives it a new socket and port. What arrives waits first in the system's queue and is
 * moved into the endpoint's own queue while the event loop runs; receive() takes from the own
 * queue first. Several tests hinge on whether the event loop ran, so a qWait is a step of its own
 * there, not a mere pause.
 */
#include "kernelsockets.h"
#include "loopbackdevice.h"
#include "udpendpoint.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <thread>

namespace {

// An index no interface of this machine has: the system refuses to send out of it.
const LinkInterface MissingInterface{999999, QStringLiteral("missing0")};

// The number shows order and gaps, and the text is not empty, so a loop that reads until an empty
// result stops only once the queue is drained.
QByteArray numbered(int i)
{
    return "reply " + QByteArray::number(i);
}

// Sends count numbered datagrams to port from another thread, at most burst at
// a time, each burst only once the receiver's kernel queue is empty again: what
// the receiver keeps then depends on whether anything empties that queue.
void sendInBursts(quint16 port, int count, int burst, const std::atomic<bool> &stop)
{
    QUdpSocket sender;
    sender.setProxy(QNetworkProxy::NoProxy); // no proxy lookup thread beside this one
    for (int i = 0; i < count && !stop; ++i) {
        // With burst equal to count this holds for the first datagram alone, so all go out in one
        // run.
        if (i % burst == 0) {
            // Waits up to 200 times 5 ms, about a second, and then sends even if the queue is not
            // empty; stop cuts the wait short so that joining the thread does not hang.
            for (int waits = 0; waits < 200 && KernelSockets::queueOf(port).bytes > 0 && !stop; ++waits)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sender.writeDatagram(numbered(i), QHostAddress::LocalHost, port);
    }
}

} // namespace

class TestUdpEndpoint : public QObject
{
    Q_OBJECT

private slots:
    void send_isOneCopyPerInterfaceToTheDestination_data();
    void send_isOneCopyPerInterfaceToTheDestination();
    void send_reportsWhichInterfacesTheSystemRefused_data();
    void send_reportsWhichInterfacesTheSystemRefused();
    void send_goesToTheDestinationWhateverWasReceived();
    void received_tellsTheSenderAndTheInterface();
    void renew_dropsWhatIsQueuedAndTakesANewPort_data();
    void renew_dropsWhatIsQueuedAndTakesANewPort();
    void receive_withoutWaitReturnsNothing();
    void receive_waitsForADatagramThatArrivesLater();
    void receive_takesTheOwnQueueFirstThenTheSystems();
    void emptyDatagram_readsAsNothing();
    void largestDatagram_isReadWhole();
    void burstLargerThanTheSystemQueue_isKeptWhileTheEventLoopRuns();
    void ownQueue_isBoundedAndCountsWhatItDrops_data();
    void ownQueue_isBoundedAndCountsWhatItDrops();
    void burstBeyondASmallReceiveBuffer_countsEveryDatagramTheSystemDrops();
    void sendBeforeRenewal_isRefusedOnEveryInterface();
    void renewWithLinks_sendsOnThemFromThenOn();
};

void TestUdpEndpoint::send_isOneCopyPerInterfaceToTheDestination_data()
{
    QTest::addColumn<int>("interfaces");
    QTest::newRow("one interface") << 1;
    QTest::newRow("the same interface handed in twice") << 2;
    QTest::newRow("no interface") << 0;
}

void TestUdpEndpoint::send_isOneCopyPerInterfaceToTheDestination()
{
    QFETCH(int, interfaces);
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links(QList<LinkInterface>(interfaces, loopbackInterface())));
    endpoint.renew();
    // The zero byte at the end is part of the payload; without the length 7 it would be lost.
    const QByteArray payload("id 5 1\0", 7);

    const SendResult result = endpoint.send(payload);
    QCOMPARE(result.copies.size(), interfaces);
    // Having no interface is a failure of its own kind: nothing was refused, so allRefused() stays
    // false.
    QCOMPARE(result.noInterface(), interfaces == 0);
    QCOMPARE(result.sentOnSome(), interfaces > 0);
    QVERIFY(!result.allRefused());
    QCOMPARE(result.failure(),
             interfaces > 0 ? std::nullopt : std::optional(SendFailure{SendFailure::Kind::NoInterface, {}}));
    for (const SendResult::Copy &copy : result.copies) {
        QCOMPARE(copy.link, loopbackInterface());
        QCOMPARE(copy.refusal, std::nullopt);
    }
    // As many copies as interfaces arrive, even when the two are the same interface, and none
    // after them.
    for (int copy = 0; copy < interfaces; ++copy) {
        const QNetworkDatagram datagram = device.take();
        QCOMPARE(datagram.data(), payload);
        QCOMPARE(int(datagram.interfaceIndex()), loopbackInterface().index);
    }
    QVERIFY(device.idle(100));
}

void TestUdpEndpoint::send_reportsWhichInterfacesTheSystemRefused_data()
{
    QTest::addColumn<QList<LinkInterface>>("interfaces");
    QTest::addColumn<QList<bool>>("refused");
    QTest::newRow("refused on one of two")
        << QList<LinkInterface>{loopbackInterface(), MissingInterface} << QList<bool>{false, true};
    // A refusal on the first interface must not keep the copy from the second.
    QTest::newRow("refused on the first of two")
        << QList<LinkInterface>{MissingInterface, loopbackInterface()} << QList<bool>{true, false};
    QTest::newRow("refused everywhere") << QList<LinkInterface>{MissingInterface} << QList<bool>{true};
}

void TestUdpEndpoint::send_reportsWhichInterfacesTheSystemRefused()
{
    QFETCH(QList<LinkInterface>, interfaces);
    QFETCH(QList<bool>, refused);
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links(interfaces));
    endpoint.renew();

    const SendResult result = endpoint.send("hello");
    QCOMPARE(result.copies.size(), interfaces.size());
    // Copies come in the order of the interfaces handed in, so index i compares a copy with its
    // own interface.
    for (qsizetype i = 0; i < interfaces.size(); ++i) {
        QCOMPARE(result.copies[i].link, interfaces[i]);
        QCOMPARE(result.copies[i].refusal.has_value(), refused[i]);
        if (refused[i])
            QVERIFY(!result.copies[i].refusal->isEmpty());
    }
    const bool allRefused = !refused.contains(false);
    QCOMPARE(result.allRefused(), allRefused);
    QCOMPARE(result.sentOnSome(), !allRefused);
    QVERIFY(!result.refusalReason().isEmpty());
    // A partial refusal is no failure(): one copy that went out is enough, though the reason can
    // still be asked for.
    QCOMPARE(result.failure(), allRefused
                                   ? std::optional(SendFailure{SendFailure::Kind::Refused, result.refusalReason()})
                                   : std::nullopt);
    qInfo("The system says: %s", qPrintable(result.refusalReason()));

    if (!allRefused)
        QCOMPARE(device.take().data(), QByteArray("hello"));
    QVERIFY(device.idle(100));
}

void TestUdpEndpoint::send_goesToTheDestinationWhateverWasReceived()
{
    LoopbackDevice device;
    // Another loopback address gives a sender that is not the destination. An endpoint that
    // followed its last sender would send the command there.
    LoopbackDevice other(QHostAddress(QStringLiteral("127.0.0.2")));
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("query");
    const QNetworkDatagram query = device.take();

    other.answer(query, "from other");
    QCOMPARE(endpoint.receive(2000), QByteArray("from other"));
    endpoint.send("command");
    QCOMPARE(device.take().data(), QByteArray("command"));
    QVERIFY(other.idle(100));
}

void TestUdpEndpoint::received_tellsTheSenderAndTheInterface()
{
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("query");
    device.answer(device.take(), "answer");

    const std::optional<ReceivedDatagram> received = endpoint.receiveDatagram(2000);
    QVERIFY(received);
    QCOMPARE(received->payload, QByteArray("answer"));
    QCOMPARE(received->sender, device.socket.localAddress());
    QCOMPARE(received->senderPort, device.socket.localPort());
    QCOMPARE(received->interfaceIndex, loopbackInterface().index);
    QCOMPARE(endpoint.receiveDatagram(0), std::nullopt);
}

void TestUdpEndpoint::renew_dropsWhatIsQueuedAndTakesANewPort_data()
{
    QTest::addColumn<bool>("eventLoopRan");
    QTest::newRow("queued by the system") << false;
    QTest::newRow("moved into the endpoint's own queue") << true;
}

void TestUdpEndpoint::renew_dropsWhatIsQueuedAndTakesANewPort()
{
    QFETCH(bool, eventLoopRan);
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram first = device.take();
    device.answer(first, "one");
    device.answer(first, "two");
    device.answer(first, "three");
    QCOMPARE(endpoint.receive(2000), QByteArray("one"));
    // Moves "two" and "three" from the system's queue into the endpoint's own; otherwise they are
    // still in the old socket. The renewal must drop them from either place.
    if (eventLoopRan)
        QTest::qWait(100);

    endpoint.renew();
    // Goes to the port of the first request, which the endpoint no longer listens on.
    device.answer(first, "late for the old socket");
    QCOMPARE(endpoint.receive(200), QByteArray());

    endpoint.send("hello again");
    const QNetworkDatagram second = device.take();
    // A new port keeps late answers to the old one from being taken for answers to the new
    // request.
    QVERIFY(second.senderPort() != first.senderPort());
}

void TestUdpEndpoint::receive_withoutWaitReturnsNothing()
{
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    QCOMPARE(endpoint.receive(0), QByteArray()); // no socket yet
    endpoint.renew();
    endpoint.send("hello");
    QCOMPARE(endpoint.receive(0), QByteArray());
}

void TestUdpEndpoint::receive_waitsForADatagramThatArrivesLater()
{
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();

    // Uses a socket of its own, since a QUdpSocket belongs to the thread that made it.
    std::thread lateAnswer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QUdpSocket sender;
        sender.setProxy(QNetworkProxy::NoProxy);
        sender.writeDatagram("late", request.senderAddress(), quint16(request.senderPort()));
    });
    const QByteArray received = endpoint.receive(3000);
    // Join before comparing: a failed QCOMPARE leaves the function, and destroying a thread not
    // yet joined ends the program.
    lateAnswer.join();
    QCOMPARE(received, QByteArray("late"));
}

void TestUdpEndpoint::receive_takesTheOwnQueueFirstThenTheSystems()
{
    // A handler that blocks (the details view) reads while the event loop
    // waits: what came before it was moved, what comes during it was not.
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();
    device.answer(request, numbered(0));
    device.answer(request, numbered(1));
    // Moves replies 0 and 1 to the endpoint's own queue, as the check below confirms. Replies 2
    // and 3 are sent with no event loop after them, so they stay with the system; reading that
    // queue first would give 2 before 0.
    QTest::qWait(100);
    QCOMPARE(KernelSockets::queueOf(quint16(request.senderPort())).bytes, 0);
    device.answer(request, numbered(2));
    device.answer(request, numbered(3));

    for (int i = 0; i < 4; ++i)
        QCOMPARE(endpoint.receive(500), numbered(i));
    QCOMPARE(endpoint.receive(0), QByteArray());
}

void TestUdpEndpoint::emptyDatagram_readsAsNothing()
{
    LoopbackDevice device;
    LoopbackDevice other(QHostAddress(QStringLiteral("127.0.0.2")));
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();
    other.answer(request, QByteArray());
    device.answer(request, "after the empty one");

    // The empty datagram is used up by this call and looks just like a wait that ran out. A caller
    // that reads until an empty result would stop here with more waiting.
    QCOMPARE(endpoint.receive(2000), QByteArray());
    QCOMPARE(endpoint.receive(2000), QByteArray("after the empty one"));
}

void TestUdpEndpoint::largestDatagram_isReadWhole()
{
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    endpoint.renew();
    endpoint.send("hello");
    // 65507 is the most an IPv4 UDP datagram can carry: 65535 less 20 bytes of IP header and 8 of
    // UDP header. The marked ends show a loss or shift at either side.
    QByteArray large(65507, 'x');
    large[0] = 'a';
    large[65506] = 'z';
    device.answer(device.take(), large);
    QCOMPARE(endpoint.receive(2000), large);
}

void TestUdpEndpoint::burstLargerThanTheSystemQueue_isKeptWhileTheEventLoopRuns()
{
    // The system grants this socket room for a handful of datagrams only, as
    // a stock desktop's limit does for a few hundred replies.
    constexpr int Count = 400;
    constexpr int Burst = 3;
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links(), QueueLimits{4096});
    endpoint.renew();
    endpoint.send("hello");
    const quint16 port = quint16(device.take().senderPort());

    // Without the event loop the system's queue overflows: the burst is too large for it.
    std::atomic<bool> stop = false;
    // Runs in this thread, so nothing empties the queue meanwhile.
    sendInBursts(port, Count, Count, stop);
    int keptBySystem = 0;
    while (!endpoint.receive(0).isEmpty())
        ++keptBySystem;
    qInfo("Without the event loop the system kept %d of %d datagrams", keptBySystem, Count);
    QVERIFY2(keptBySystem < Count / 2, qPrintable(QString::number(keptBySystem)));

    endpoint.renew();
    endpoint.send("hello");
    const quint16 renewedPort = quint16(device.take().senderPort());
    std::atomic<bool> sent = false;
    std::thread burst([&] {
        sendInBursts(renewedPort, Count, Burst, stop);
        sent = true;
    });
    // A failed check below returns early. The guard, made after the thread, is destroyed before
    // it, so the thread is told to stop and joined in time; otherwise std::terminate would end the
    // program.
    const auto joinBurst = qScopeGuard([&] {
        stop = true;
        burst.join();
    });
    // The event loop runs meanwhile, as it does between the poll timer's ticks.
    QTRY_VERIFY_WITH_TIMEOUT(sent, 60000);
    // The last burst may still lie in the system's queue when the sender is done; the event loop
    // has to move it before the count is checked.
    QTRY_COMPARE(KernelSockets::queueOf(renewedPort).bytes, 0);

    QCOMPARE(KernelSockets::queueOf(renewedPort).drops, 0);
    for (int i = 0; i < Count; ++i)
        QCOMPARE(endpoint.receive(0), numbered(i));
    QCOMPARE(endpoint.receive(0), QByteArray());
    QCOMPARE(endpoint.droppedDatagrams(), 0u);
}

void TestUdpEndpoint::ownQueue_isBoundedAndCountsWhatItDrops_data()
{
    QTest::addColumn<qsizetype>("maxDatagrams");
    QTest::addColumn<qsizetype>("maxBytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("kept");
    // 25 datagrams of 8 bytes are 200 bytes, far below 1 MiB, so the count of 10 is the bound and
    // 15 are dropped.
    QTest::newRow("bound in datagrams") << qsizetype(10) << qsizetype(1 << 20) << 8 << 25 << 10;
    // Three datagrams take 90 bytes and a fourth would make 120, above 100, so 3 are kept and 7
    // dropped.
    QTest::newRow("bound in bytes") << qsizetype(1000) << qsizetype(100) << 30 << 10 << 3;
}

void TestUdpEndpoint::ownQueue_isBoundedAndCountsWhatItDrops()
{
    QFETCH(qsizetype, maxDatagrams);
    QFETCH(qsizetype, maxBytes);
    QFETCH(int, size);
    QFETCH(int, sent);
    QFETCH(int, kept);
    LoopbackDevice device;
    // The large receive buffer is there to keep the system from dropping any, so that the losses
    // are the own queue's alone.
    UdpEndpoint endpoint(device.links(), QueueLimits{1 << 20, maxDatagrams, maxBytes});
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();
    for (int i = 0; i < sent; ++i)
        device.answer(request, QByteArray(size, char('a' + i % 26)));

    // Logged once, however many are dropped.
    const QRegularExpression dropWarning(QStringLiteral("dropped"));
    // Expects one warning and lets it pass; any further one fails the test. Both must be set
    // before the event loop runs, because the drops happen there.
    QTest::ignoreMessage(QtWarningMsg, dropWarning);
    QTest::failOnWarning(dropWarning);
    QTest::qWait(200);
    QCOMPARE(endpoint.droppedDatagrams(), quint64(sent - kept));
    QCOMPARE(endpoint.losses().queue, quint64(sent - kept));
    QCOMPARE(endpoint.losses().receiveBuffer, 0u);
    // The oldest are kept and the newcomers dropped: the letters run on from a.
    for (int i = 0; i < kept; ++i)
        QCOMPARE(endpoint.receive(0), QByteArray(size, char('a' + i % 26)));
    QCOMPARE(endpoint.receive(0), QByteArray());
}

void TestUdpEndpoint::burstBeyondASmallReceiveBuffer_countsEveryDatagramTheSystemDrops()
{
    constexpr int Count = 300;
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links(), QueueLimits{4096});
    endpoint.renew();
    endpoint.send("hello");
    const QNetworkDatagram request = device.take();
    const quint16 port = quint16(request.senderPort());
    QCOMPARE(endpoint.losses(), ReceiveLosses{});

    // No event loop runs while they are sent: the small buffer overflows.
    for (int i = 0; i < Count; ++i)
        device.answer(request, numbered(i));
    // Taken before the renewal below closes the socket, since the count belongs to it.
    const qint64 systemDrops = KernelSockets::queueOf(port).drops;
    int kept = 0;
    while (!endpoint.receive(0).isEmpty())
        ++kept;

    const ReceiveLosses losses = endpoint.losses();
    QVERIFY2(losses.receiveBuffer > 0, qPrintable(QString::number(kept)));
    QCOMPARE(qint64(losses.receiveBuffer), systemDrops);
    QCOMPARE(losses.queue, 0u);
    // Each of the 300 was either read or counted as lost.
    QCOMPARE(kept + losses.receiveBuffer, quint64(Count));

    // A renewal closes the socket but not the count: a search tells what it lost since it started.
    endpoint.renew();
    QCOMPARE(endpoint.losses(), losses);
    endpoint.send("hello");
    device.answer(device.take(), numbered(0));
    QCOMPARE(endpoint.receive(2000), numbered(0));
    // since() gives only what was lost after the earlier count, here nothing.
    QCOMPARE(endpoint.losses().since(losses), ReceiveLosses{});
}

void TestUdpEndpoint::sendBeforeRenewal_isRefusedOnEveryInterface()
{
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    // Without a socket the copy is refused, with a reason, instead of being reported as having no
    // interface.
    const SendResult result = endpoint.send("before renewal");
    QVERIFY(result.allRefused());
    QVERIFY(!result.refusalReason().isEmpty());
    QVERIFY(device.idle(100));
}

void TestUdpEndpoint::renewWithLinks_sendsOnThemFromThenOn()
{
    LoopbackDevice device;
    UdpEndpoint endpoint;
    endpoint.renew();
    QVERIFY(endpoint.links().interfaces.isEmpty());
    // With a socket but no links the result is the other way round: no interface rather than a
    // refusal.
    QVERIFY(endpoint.send("before").noInterface());
    QVERIFY(device.idle(100));

    // Links given to a renewal replace those the endpoint had, here none, without a new endpoint.
    endpoint.renew(device.links());
    QCOMPARE(endpoint.links().destination.port, device.socket.localPort());
    QCOMPARE(endpoint.links().interfaces, QList<LinkInterface>{loopbackInterface()});
    QVERIFY(endpoint.send("after").sentOnSome());
    QCOMPARE(device.take().data(), QByteArray("after"));

    // A plain renewal keeps the links it was last given.
    endpoint.renew();
    QVERIFY(endpoint.send("again").sentOnSome());
    QCOMPARE(device.take().data(), QByteArray("again"));
}

// The event loop that moves datagrams needs an application object, but no display.
QTEST_GUILESS_MAIN(TestUdpEndpoint)
#include "tst_udpendpoint.moc"
