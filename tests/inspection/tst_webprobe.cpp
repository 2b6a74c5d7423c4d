/*
 * Runs WebProbe against real sockets on loopback and checks which listed address it names as
 * accepting, what it says when it could not try them all, and that its descriptors are given back.
 * A test first sets up its listeners, then records the open sockets or descriptors, then builds a
 * probe from a port, a deadline and a route function that turns a reported address into the one to
 * connect to. attempt() returns a group, run() or runUntilSettled() drives it, and accepted(),
 * settled() and shortfall() are asked about that group. The recording has to come after the
 * listeners and before the probe, or the listeners' own descriptors would count as the probe's.
 * The counts are read from /proc, so the tests need Linux.
 */
#include "loopbackroute.h"
#include "scarcedescriptors.h"
#include "unansweringlistener.h"
#include "webprobe.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using Family = QAbstractSocket::NetworkLayerProtocol;

namespace {

// The time connectionsTo() gives a first connection to show up; further ones are only taken if
// they are there already.
constexpr int SettleMs = 200;
// Long enough for every loopback answer, short enough that unanswering attempts end soon.
constexpr std::chrono::milliseconds ShortBound = 200ms;

// Makes an absolute deadline on the probe's own clock. Because it is computed when the probe is
// built, the time spent in attempt() counts against the bound too.
WebProbe::Clock::time_point after(std::chrono::milliseconds bound)
{
    return WebProbe::Clock::now() + bound;
}

// Binding ::1 is the test itself: port 0 lets the kernel pick a free port, so failure points to
// the address and not to a port in use. The server closes again on return.
bool hasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// Socket inodes this process holds open.
QSet<QByteArray> ownSockets()
{
    QSet<QByteArray> inodes;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // The links of sockets point to no existing file, and QDir lists such links only when System
    // is among the filters.
    for (const QString &name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray target = QFile::symLinkTarget(descriptors.filePath(name)).toLatin1();
        // symLinkTarget() returns an absolute path, so the text is searched for and not expected
        // at the start: "/proc/self/fd/socket:[48213]" yields 48213 once the 8 characters of
        // "socket:[" and the closing bracket are cut off.
        const qsizetype open = target.indexOf("socket:[");
        if (open >= 0)
            inodes << target.mid(open + 8).chopped(1);
    }
    return inodes;
}

// Sockets this process opened since `before` that are still sending SYNs to port, of both families. Others
// are left out: a listener's fillers and other processes' sockets change state as the machine is loaded. The
// kernel's table may list a socket twice when it changes between two reads, so each counts once.
qsizetype attemptsSince(const QSet<QByteArray> &before, quint16 port)
{
    // With an empty `before` every socket the process holds is considered, which
    // refusedTargets_areNeverAttempted relies on.
    const QSet<QByteArray> opened = ownSockets() - before;
    // The kernel prints a port as four upper-case hex digits after a colon, so 8080 is looked for
    // as ":1F90" and 80 as ":0050". Without the padding a short port would not match.
    const QByteArray remotePort = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QSet<QByteArray> attempts;
    for (const QString &name : {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}) {
        QFile table(name);
        if (!table.open(QIODevice::ReadOnly))
            continue;
        // The first line holds the column titles.
        table.readLine();
        // Files in /proc report a size of 0, which makes atEnd() useless here; an empty read is
        // what marks the end, since a blank line would still carry its newline.
        for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Field 2 is the remote address and port, field 3 the state, where 02 is SYN_SENT, and
            // field 9 the inode. The size is checked first because at() must not be called past
            // the end.
            if (fields.size() > 9 && fields.at(2).endsWith(remotePort) && fields.at(3) == "02"
                && opened.contains(fields.at(9)))
                attempts.insert(fields.at(9));
        }
    }
    return attempts.size();
}

// Counts descriptors of every kind, so one left behind that is not a socket shows as well. The
// descriptor that reads the directory is part of the result, which therefore means something only
// next to another result of this function.
qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// Web interfaces on loopback addresses that share one port, found by the documentation address
// that a device reports and the route leads to them.
class Listeners
{
public:
    Listeners()
    {
        auto first = std::make_unique<QTcpServer>();
        if (!first->listen(QHostAddress(QStringLiteral("127.0.0.200")), 0))
            qFatal("cannot listen on loopback: %s", qPrintable(first->errorString()));
        sharedPort = first->serverPort();
        servers.push_back(std::move(first));
    }
    quint16 port() const { return sharedPort; }

    // Returns false when the shared port cannot be bound on that address, so callers have to check
    // it. Nobody needs to call accept for a probe to succeed: the kernel completes the handshake
    // and queues the connection until connectionsTo() takes it.
    bool accepting(const char *reported)
    {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(LoopbackRoute::listenerFor(QHostAddress(QString::fromLatin1(reported))), sharedPort))
            return false;
        servers.push_back(std::move(server));
        return true;
    }
    // The listener is stored before it is known to be full, so lastUnanswering() refers to it even
    // when this returns false. A test must not go on after false, since the listener might then
    // still answer.
    bool unanswering(const char *reported)
    {
        auto &listener = hanging.emplace_back(std::make_unique<UnansweringListener>(
            LoopbackRoute::listenerFor(QHostAddress(QString::fromLatin1(reported))), sharedPort));
        return listener->waitUntilFull();
    }
    // Needs an earlier call of unanswering(); back() of an empty vector is undefined.
    UnansweringListener &lastUnanswering() { return *hanging.back(); }

    // The connections that reached the listener for reported, each taken and dropped.
    int connectionsTo(const char *reported)
    {
        // The servers are told apart by their loopback address, as they all share the port.
        // Connections are removed while counting, so a second call reports only those that came
        // after the first.
        const QHostAddress where = LoopbackRoute::listenerFor(QHostAddress(QString::fromLatin1(reported)));
        int count = 0;
        for (const auto &server : servers) {
            if (server->serverAddress() != where)
                continue;
            // Waits the full SettleMs only if nothing has arrived.
            server->waitForNewConnection(SettleMs);
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                ++count;
                socket->deleteLater();
                // No event loop runs in this function, so the server has to be told to take what
                // else is queued; 0 keeps it from waiting.
                server->waitForNewConnection(0);
            }
        }
        return count;
    }

private:
    quint16 sharedPort = 0;
    // Held by pointer because a QTcpServer can be neither copied nor moved when the vector grows.
    std::vector<std::unique_ptr<QTcpServer>> servers;
    std::vector<std::unique_ptr<UnansweringListener>> hanging;
};

// An empty text gives a list with one empty host, not an empty list; a test that wants no hosts
// has to build that list itself.
QByteArrayList hostsOf(const char *list)
{
    return QByteArray(list).split(',');
}

// Distinct addresses in numbers: 2001:db8:1::N never answer, 2001:db8:2::N refuse (see manyRoute).
QByteArrayList numbered(const QByteArray &prefix, int count)
{
    // Counts from 1 and writes hex, as IPv6 groups are hex: numbered("2001:db8:1::", 3001) ends
    // with 2001:db8:1::bb9. A count above 0xffff would no longer fit the last group and give texts
    // that are no address.
    QByteArrayList hosts;
    for (int i = 1; i <= count; ++i)
        hosts << prefix + QByteArray::number(i, 16);
    return hosts;
}

// The numbered addresses to the listener behind 192.0.2.3 that never answers and to 192.0.2.9's place where
// nobody listens; every other address where LoopbackRoute leads it.
QHostAddress manyRoute(const QHostAddress &reported)
{
    // Parsed once, since the route can be asked for thousands of addresses. A /48 covers the first
    // three groups, so 2001:db8:1::5 is in this one, while 2001:db8::1 has 0 as its third group
    // and goes on to LoopbackRoute::target.
    static const auto hanging = QHostAddress::parseSubnet(QStringLiteral("2001:db8:1::/48"));
    static const auto refusing = QHostAddress::parseSubnet(QStringLiteral("2001:db8:2::/48"));
    if (reported.isInSubnet(hanging))
        return LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.3")));
    // With no listener there the kernel refuses at once, so such an attempt ends long before the
    // deadline and makes room for another.
    if (reported.isInSubnet(refusing))
        return LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.9")));
    return LoopbackRoute::target(reported);
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and _data at its end. Each
// run builds its own listeners and probe, so no sockets pass from one row to the next.
class TestWebProbe : public QObject
{
    Q_OBJECT

private slots:
    void listener_acceptsAndTheConnectionIsClosedAtOnce_data();
    void listener_acceptsAndTheConnectionIsClosedAtOnce();
    void verdict_isTheOneAfterTheOtherOrder_data();
    void verdict_isTheOneAfterTheOtherOrder();
    void earlierAddressThatAcceptsLate_winsOverALaterOneThatAcceptedFirst();
    void refusedTargets_areNeverAttempted_data();
    void refusedTargets_areNeverAttempted();
    void thousandsOfAddresses_endAtTheOneBoundAndLeaveNoSocket();
    void thousandsOfTextsThatAreNoTarget_costNoAttempt();
    void destruction_closesPendingAttempts();
    void descriptorsUsedUp_areOurLimitNotTheDevices_data();
    void descriptorsUsedUp_areOurLimitNotTheDevices();
    void moreAddressesThanTheBoundAllows_sayHowManyWereTried_data();
    void moreAddressesThanTheBoundAllows_sayHowManyWereTried();
};

// The reported address and the one listened on are separate columns because the probe turns down a
// reported loopback address; only the route may lead to one.
void TestWebProbe::listener_acceptsAndTheConnectionIsClosedAtOnce_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<Family>("family");
    QTest::addColumn<QHostAddress>("listener");

    QTest::newRow("IPv4") << QByteArray("192.0.2.1") << QAbstractSocket::IPv4Protocol
                          << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("IPv6") << QByteArray("2001:db8::1") << QAbstractSocket::IPv6Protocol
                          << QHostAddress(QHostAddress::LocalHostIPv6);
}

void TestWebProbe::listener_acceptsAndTheConnectionIsClosedAtOnce()
{
    QFETCH(QByteArray, reported);
    QFETCH(Family, family);
    QFETCH(QHostAddress, listener);
    if (listener.protocol() == QAbstractSocket::IPv6Protocol && !hasIPv6Loopback())
        QSKIP("This machine has no ::1");
    QTcpServer server;
    QVERIFY(server.listen(listener, 0));
    // Taken once the server listens, so that its descriptor is in both counts.
    const qsizetype descriptorsBefore = openDescriptors();
    WebProbe probe(server.serverPort(), after(ShortBound), [&](const QHostAddress &) { return listener; });

    const WebProbe::Group group = probe.attempt({reported}, family);
    probe.runUntilSettled();

    QCOMPARE(probe.accepted(group), std::optional<qsizetype>(0));
    // Has to come before the server takes the connection, since the peer socket would add a
    // descriptor of its own. The probe still exists here, so an equal count means it closed the
    // socket on acceptance and did not leave that to its destructor.
    QCOMPARE(openDescriptors(), descriptorsBefore);
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();
    QVERIFY(peer);
    // The close arrives as an event, so the state is polled while the event loop runs. Together
    // with the empty read below it shows that the probe connected, sent nothing and hung up.
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(peer->readAll(), QByteArray());
}

// The expected number is an index into the list as given, so entries that refuse, repeat or are no
// target still take up a position.
void TestWebProbe::verdict_isTheOneAfterTheOtherOrder_data()
{
    QTest::addColumn<QByteArray>("hosts");
    QTest::addColumn<Family>("family");
    QTest::addColumn<int>("expected"); // -1: none accepted

    // .1 and .2 accept, .3 never answers, every other address refuses.
    const Family v4 = QAbstractSocket::IPv4Protocol;
    const Family v6 = QAbstractSocket::IPv6Protocol;
    QTest::newRow("one that accepts") << QByteArray("192.0.2.1") << v4 << 0;
    QTest::newRow("one that refuses") << QByteArray("192.0.2.9") << v4 << -1;
    QTest::newRow("one that never answers") << QByteArray("192.0.2.3") << v4 << -1;
    QTest::newRow("the first of two that accept") << QByteArray("2001:db8::1,2001:db8::2") << v6 << 0;
    // Indexes 0 and 1 refuse, and 2 and 3 both accept: the answer is 2, the earlier of the two.
    QTest::newRow("after refusals") << QByteArray("2001:db8::9,2001:db8::8,2001:db8::2,2001:db8::1") << v6 << 2;
    // The answer at index 1 counts only once index 0 has been given up, so this row lasts until
    // the deadline.
    QTest::newRow("after one that never answers") << QByteArray("2001:db8::3,2001:db8::2") << v6 << 1;
    QTest::newRow("before one that never answers") << QByteArray("2001:db8::2,2001:db8::3") << v6 << 0;
    // The four texts in front are passed over without an attempt but keep their places, so
    // 2001:db8::2 is reported as 4.
    QTest::newRow("after texts that are no target")
        << QByteArray("localhost,::1,[2001:db8::1],2001:db8::1%lo,2001:db8::2") << v6 << 4;
    // Both repeated addresses are in the list twice; the first copy of the accepting one is at
    // index 2.
    QTest::newRow("a repeated address") << QByteArray("2001:db8::9,2001:db8::9,2001:db8::1,2001:db8::1") << v6 << 2;
    QTest::newRow("none accepts") << QByteArray("2001:db8::9,2001:db8::3,fe80::1,x") << v6 << -1;
    QTest::newRow("the other family's text") << QByteArray("192.0.2.1") << v6 << -1;
    QTest::newRow("nothing") << QByteArray() << v6 << -1;
}

void TestWebProbe::verdict_isTheOneAfterTheOtherOrder()
{
    QFETCH(QByteArray, hosts);
    QFETCH(Family, family);
    QFETCH(int, expected);
    Listeners listeners;
    QVERIFY(listeners.accepting("192.0.2.1"));
    QVERIFY(listeners.accepting("192.0.2.2"));
    QVERIFY(listeners.unanswering("192.0.2.3"));
    const QSet<QByteArray> socketsBefore = ownSockets();
    WebProbe probe(listeners.port(), after(ShortBound), LoopbackRoute::target);

    // Splitting an empty text would give one empty host, while the row "nothing" is about a list
    // without any.
    const WebProbe::Group group = probe.attempt(hosts.isEmpty() ? QByteArrayList() : hosts.split(','), family);
    probe.runUntilSettled();

    QVERIFY(probe.settled(group));
    QCOMPARE(probe.accepted(group), expected < 0 ? std::nullopt : std::optional<qsizetype>(expected));
    // Checked while the probe is alive: an attempt it had given up but not closed would still be
    // sending SYNs and be counted.
    QCOMPARE(attemptsSince(socketsBefore, listeners.port()), qsizetype(0));
}

// The order of the list decides, not the order of the answers. Index 1 accepts at once and index 0
// only after the listener is drained, and until then the group must give no verdict.
void TestWebProbe::earlierAddressThatAcceptsLate_winsOverALaterOneThatAcceptedFirst()
{
    Listeners listeners;
    QVERIFY(listeners.unanswering("192.0.2.3"));
    QVERIFY(listeners.accepting("192.0.2.1"));
    // The bound has to outlast the second or so until the SYN is sent again; with ShortBound the
    // first address would be given up before it could answer.
    WebProbe probe(listeners.port(), after(10s), LoopbackRoute::target);
    const WebProbe::Group group = probe.attempt(hostsOf("2001:db8::3,2001:db8::1"), QAbstractSocket::IPv6Protocol);
    // The probe has not been run yet, so this also shows that attempt() itself starts the
    // connections, the second without waiting for the first.
    QCOMPARE(listeners.connectionsTo("192.0.2.1"), 1);

    // Gives the probe time to notice that index 1 accepted, so that the missing verdict below is a
    // decision to wait for index 0 and not mere ignorance.
    probe.run(50ms);
    QVERIFY(!probe.settled(group));
    QCOMPARE(probe.accepted(group), std::nullopt);

    // The first address's SYN is answered when the client sends it again, about a second later.
    listeners.lastUnanswering().drain();
    probe.runUntilSettled();

    QCOMPARE(probe.accepted(group), std::optional<qsizetype>(0));
    // The verdict alone could come from elsewhere; this shows that the connection for index 0
    // really reached its listener.
    QCOMPARE(listeners.lastUnanswering().accepted(), 1);
}

void TestWebProbe::refusedTargets_areNeverAttempted_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<Family>("family");

    const Family v4 = QAbstractSocket::IPv4Protocol;
    const Family v6 = QAbstractSocket::IPv6Protocol;
    QTest::newRow("IPv4 loopback") << QByteArray("127.0.0.1") << v4;
    QTest::newRow("IPv4 loopback, other host") << QByteArray("127.45.6.7") << v4;
    QTest::newRow("IPv4 unspecified") << QByteArray("0.0.0.0") << v4;
    QTest::newRow("IPv4 this network") << QByteArray("0.1.2.3") << v4;
    QTest::newRow("IPv4 multicast, first") << QByteArray("224.0.0.1") << v4;
    QTest::newRow("IPv4 multicast, last") << QByteArray("239.255.255.255") << v4;
    QTest::newRow("IPv4 reserved") << QByteArray("240.0.0.1") << v4;
    QTest::newRow("IPv4 broadcast") << QByteArray("255.255.255.255") << v4;
    QTest::newRow("IPv6 loopback") << QByteArray("::1") << v6;
    QTest::newRow("IPv6 loopback, full form") << QByteArray("0:0:0:0:0:0:0:1") << v6;
    QTest::newRow("IPv6 unspecified") << QByteArray("::") << v6;
    QTest::newRow("IPv6 multicast, all nodes") << QByteArray("ff02::1") << v6;
    QTest::newRow("IPv6 multicast, site") << QByteArray("ff05::1:3") << v6;
    QTest::newRow("mapped IPv4 loopback") << QByteArray("::ffff:127.0.0.1") << v6;
    // The last 32 bits of a mapped address are the IPv4 address, so 7f00:2 is 127.0.0.2. The
    // dotted and the hex spelling have to be refused alike.
    QTest::newRow("mapped IPv4 loopback, hex") << QByteArray("::ffff:7f00:2") << v6;
    QTest::newRow("mapped IPv4 unspecified") << QByteArray("::ffff:0.0.0.0") << v6;
    QTest::newRow("mapped IPv4 multicast") << QByteArray("::ffff:224.0.0.251") << v6;
    QTest::newRow("mapped IPv4 broadcast") << QByteArray("::ffff:255.255.255.255") << v6;
}

void TestWebProbe::refusedTargets_areNeverAttempted()
{
    QFETCH(QByteArray, host);
    QFETCH(Family, family);
    // Behind every address that stays on this machine; the others cannot be listened on.
    QTcpServer listener;
    // Any listens for IPv4 and IPv6 together, so a stray connection of either family would end up
    // here.
    QVERIFY(listener.listen(QHostAddress::Any, 0));
    QList<QHostAddress> routed;
    // Records each address the probe asks a route for. The list has to stay empty, which shows
    // that the address was turned down before routing and not merely failed to connect.
    WebProbe probe(listener.serverPort(), after(ShortBound), [&](const QHostAddress &reported) {
        routed << reported;
        return LoopbackRoute::staysOnThisMachine(reported) ? reported : QHostAddress();
    });

    const WebProbe::Group group = probe.attempt({host}, family);
    probe.runUntilSettled();

    QCOMPARE(probe.accepted(group), std::nullopt);
    QCOMPARE(routed, QList<QHostAddress>());
    // Connected after the probe settled, ours is the first connection the listener takes: the probe made none.
    QTcpSocket ours;
    ours.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    QVERIFY(ours.waitForConnected(5000));
    QVERIFY(listener.waitForNewConnection(5000));
    const std::unique_ptr<QTcpSocket> first(listener.nextPendingConnection());
    // The local port identifies the connection: had the probe made one, it would be ahead in the
    // queue with another port.
    QCOMPARE(first->peerPort(), ours.localPort());
    // The empty set makes all of the process's sockets count. `ours` is connected and no longer
    // sending SYNs, so it does not disturb the result.
    QCOMPARE(attemptsSince({}, listener.serverPort()), qsizetype(0));
}

void TestWebProbe::thousandsOfAddresses_endAtTheOneBoundAndLeaveNoSocket()
{
    Listeners listeners;
    QVERIFY(listeners.unanswering("192.0.2.3"));
    QByteArrayList hosts;
    for (int i = 0; i < 5000; ++i)
        hosts << "2001:db8::1:" + QByteArray::number(i, 16);
    // The listener is full by now, so the sockets that fill it belong to the recording.
    const QSet<QByteArray> socketsBefore = ownSockets();
    const qsizetype descriptorsBefore = openDescriptors();
    // Every one of them routed to the listener that never answers.
    const QHostAddress unanswering = LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.3")));
    WebProbe probe(listeners.port(), after(ShortBound), [&](const QHostAddress &) { return unanswering; });

    const WebProbe::Group group = probe.attempt(hosts, QAbstractSocket::IPv6Protocol);
    // attempt() opens as many sockets as it may at once and leaves the rest of the 5000 waiting.
    // The exact sum also shows that the probe holds no other descriptor.
    QCOMPARE(openDescriptors(), descriptorsBefore + qsizetype(WebProbe::MaxAttemptsAtOnce));
    probe.runUntilSettled();

    QVERIFY(probe.settled(group));
    QCOMPARE(probe.accepted(group), std::nullopt);
    // The probe is still in scope, so its sockets were closed when the group settled and not by
    // the destructor.
    QCOMPARE(openDescriptors(), descriptorsBefore);
    QCOMPARE(attemptsSince(socketsBefore, listeners.port()), qsizetype(0));
}

void TestWebProbe::thousandsOfTextsThatAreNoTarget_costNoAttempt()
{
    Listeners listeners;
    QVERIFY(listeners.accepting("192.0.2.1"));
    QByteArrayList hosts;
    for (int i = 0; i < 5000; ++i)
        hosts << (i % 2 ? "device-" + QByteArray::number(i) : "ff02::" + QByteArray::number(i % 0xffff, 16));
    // Behind 5000 entries of which the odd ones are names, such as device-3, and the even ones
    // multicast addresses, such as ff02::4. The only real target therefore has index 5000.
    hosts << "2001:db8::1";
    QList<QHostAddress> routed;
    WebProbe probe(listeners.port(), after(10s), [&](const QHostAddress &reported) {
        routed << reported;
        return LoopbackRoute::target(reported);
    });

    const WebProbe::Group group = probe.attempt(hosts, QAbstractSocket::IPv6Protocol);
    probe.runUntilSettled();

    QCOMPARE(probe.accepted(group), std::optional<qsizetype>(5000));
    // One routed address means that none of the 5000 texts got as far as an attempt.
    QCOMPARE(routed, QList<QHostAddress>{QHostAddress(QStringLiteral("2001:db8::1"))});
    QCOMPARE(listeners.connectionsTo("192.0.2.1"), 1);
}

void TestWebProbe::destruction_closesPendingAttempts()
{
    Listeners listeners;
    QVERIFY(listeners.unanswering("192.0.2.3"));
    const QSet<QByteArray> socketsBefore = ownSockets();
    const qsizetype descriptorsBefore = openDescriptors();
    {
        WebProbe probe(listeners.port(), after(10s), LoopbackRoute::target);
        const WebProbe::Group group = probe.attempt({"192.0.2.3"}, QAbstractSocket::IPv4Protocol);
        probe.run(20ms);
        QVERIFY(!probe.settled(group));
        // Without this count of one, the zero after the block would prove nothing, as there might
        // never have been an attempt to close.
        QCOMPARE(attemptsSince(socketsBefore, listeners.port()), qsizetype(1));
    }

    // The group was not settled and the bound of 10s far from reached, so only the destructor can
    // have closed the socket.
    QCOMPARE(openDescriptors(), descriptorsBefore);
    QCOMPARE(attemptsSince(socketsBefore, listeners.port()), qsizetype(0));
}

// EMFILE is the error for a process that has no descriptors left. The rows want it reported as a
// shortfall, so that "not tried" is not mistaken for "did not answer".
void TestWebProbe::descriptorsUsedUp_areOurLimitNotTheDevices_data()
{
    QTest::addColumn<int>("spare"); // descriptors left to the probe
    QTest::addColumn<QByteArrayList>("hosts");
    QTest::addColumn<Family>("family");
    QTest::addColumn<int>("accepted"); // -1: none
    QTest::addColumn<int>("tried");    // -1: no shortfall
    QTest::addColumn<int>("localError");

    // .1 and .2 accept, .3 never answers, every other address refuses.
    const Family v4 = QAbstractSocket::IPv4Protocol;
    const Family v6 = QAbstractSocket::IPv6Protocol;
    QTest::newRow("none left, IPv4") << 0 << hostsOf("192.0.2.1") << v4 << -1 << 0 << EMFILE;
    QTest::newRow("none left, IPv6") << 0 << hostsOf("2001:db8::1,2001:db8::2") << v6 << -1 << 0 << EMFILE;
    // The three that never answer keep theirs until the deadline; the others, the accepting one too, wait.
    QTest::newRow("held by attempts that never end")
        << 3 << numbered("2001:db8:1::", 5) + hostsOf("2001:db8::1") << v6 << -1 << 3 << EMFILE;
    // Each refusal gives its descriptor to the next address.
    QTest::newRow("given back as refusals end")
        << 1 << hostsOf("2001:db8::9,2001:db8::8,2001:db8::7,2001:db8::1") << v6 << 3 << -1 << 0;
}

void TestWebProbe::descriptorsUsedUp_areOurLimitNotTheDevices()
{
    QFETCH(int, spare);
    QFETCH(QByteArrayList, hosts);
    QFETCH(Family, family);
    QFETCH(int, accepted);
    QFETCH(int, tried);
    QFETCH(int, localError);
    Listeners listeners;
    QVERIFY(listeners.accepting("192.0.2.1"));
    QVERIFY(listeners.accepting("192.0.2.2"));
    QVERIFY(listeners.unanswering("192.0.2.3"));
    const qsizetype descriptorsBefore = openDescriptors();

    // Kept outside the block because the checks come after it: openDescriptors() needs a
    // descriptor itself, and inside there may be none.
    std::optional<qsizetype> verdict;
    std::optional<ProbeShortfall> shortfall;
    {
        // Has to follow the listeners, which need descriptors of their own, and precede the probe,
        // so that the probe is destroyed first.
        const ScarceDescriptors scarce(spare);
        WebProbe probe(listeners.port(), after(ShortBound), manyRoute);
        const WebProbe::Group group = probe.attempt(hosts, family);
        probe.runUntilSettled();
        verdict = probe.accepted(group);
        shortfall = probe.shortfall(group);
    }

    QCOMPARE(verdict, accepted < 0 ? std::nullopt : std::optional<qsizetype>(accepted));
    QCOMPARE(shortfall.has_value(), tried >= 0);
    if (shortfall) {
        QCOMPARE(shortfall->tried, qsizetype(tried));
        // Counts the whole list, tried or not: with three spare descriptors, five addresses that
        // never answer and one that accepts, 3 of 6 were tried.
        QCOMPARE(shortfall->listed, hosts.size());
        QCOMPARE(shortfall->localError, localError);
        QCOMPARE(shortfall->localReason(), QByteArray(std::strerror(localError)));
    }
    QCOMPARE(openDescriptors(), descriptorsBefore);
}

void TestWebProbe::moreAddressesThanTheBoundAllows_sayHowManyWereTried_data()
{
    QTest::addColumn<QByteArrayList>("hosts");
    QTest::addColumn<int>("accepted"); // -1: none
    QTest::addColumn<int>("tried");    // -1: no shortfall

    const int atOnce = int(WebProbe::MaxAttemptsAtOnce);
    // None of these attempts ends before the deadline, so no place is freed and the number tried
    // stays at the limit.
    QTest::newRow("more than can be tried") << numbered("2001:db8:1::", 3001) << -1 << atOnce;
    // The 100 refusals end at once and pass their places on; after them the limit fills up with
    // attempts that stay.
    QTest::newRow("refusals make room") << numbered("2001:db8:2::", 100) + numbered("2001:db8:1::", 3001) << -1
                                        << 100 + atOnce;
    // The ten multicast addresses are missing from the number tried but not from the number
    // listed, which is 3011 here.
    QTest::newRow("texts that are no target are not tried")
        << numbered("ff02::", 10) + numbered("2001:db8:1::", 3001) << -1 << atOnce;
    QTest::newRow("each tried, none answers") << numbered("2001:db8:1::", 10) << -1 << -1;
    // Nothing after an address that accepted can change the verdict.
    QTest::newRow("the first accepts") << hostsOf("2001:db8::1") + numbered("2001:db8:1::", 3000) << 0 << -1;
}

void TestWebProbe::moreAddressesThanTheBoundAllows_sayHowManyWereTried()
{
    QFETCH(QByteArrayList, hosts);
    QFETCH(int, accepted);
    QFETCH(int, tried);
    Listeners listeners;
    QVERIFY(listeners.accepting("192.0.2.1"));
    QVERIFY(listeners.unanswering("192.0.2.3"));
    WebProbe probe(listeners.port(), after(ShortBound), manyRoute);

    const WebProbe::Group group = probe.attempt(hosts, QAbstractSocket::IPv6Protocol);
    probe.runUntilSettled();

    QCOMPARE(probe.accepted(group), accepted < 0 ? std::nullopt : std::optional<qsizetype>(accepted));
    const std::optional<ProbeShortfall> shortfall = probe.shortfall(group);
    QCOMPARE(shortfall.has_value(), tried >= 0);
    if (shortfall) {
        QCOMPARE(shortfall->tried, qsizetype(tried));
        QCOMPARE(shortfall->listed, hosts.size());
        // Here the time ran out and no descriptor was missing, so the shortfall must not blame the
        // machine the probe runs on.
        QVERIFY(!shortfall->failedLocally());
    }
}

QTEST_MAIN(TestWebProbe)
#include "tst_webprobe.moc"
