/*
 * Runs TcpProbe against real sockets on this machine's loopback and checks both the reported
 * result and what is left behind. Listeners open on ports the kernel picks; a test lets the probe
 * connect, reads lastError and then looks at the accepted peer, the process's open descriptors or
 * the kernel's socket table. connectTo has finished its attempt when it returns, so results are
 * read straight after it, whereas a peer's state changes through events and is waited for with
 * QTRY macros. The descriptor and /proc checks tie the tests to Linux.
 */
#include "tcpprobe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using namespace std::chrono_literals;
using Family = QAbstractSocket::NetworkLayerProtocol;

namespace {

// How long a test listens before it concludes that no connection was attempted. A passing row
// waits all of it, so a larger value slows the whole table.
constexpr int SettleMs = 200;

QHostAddress loopbackOf(Family family)
{
    return family == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::LocalHostIPv6)
                                                   : QHostAddress(QHostAddress::LocalHost);
}

// Finds out by trying. Port 0 lets the kernel choose, so a busy port cannot cause a false answer,
// and the server closes again on return.
bool hasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// Owns one descriptor and closes it on destruction; a negative value, as from a failed socket
// call, is held but not closed. It can be neither copied nor moved, since two owners would close
// the same number twice, which is why the fillers sit behind unique_ptr.
class Fd
{
public:
    explicit Fd(int fd) : fd(fd) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Q_DISABLE_COPY_MOVE(Fd)
    int get() const { return fd; }

private:
    int fd;
};

// A listener on 127.0.0.1 that never accepts, with its accept queue full: Linux then drops
// the SYN of every further client, whose attempt hangs as against a host that never answers.
class UnansweringListener
{
public:
    UnansweringListener()
        : listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 in the zeroed address asks for a free port, and getsockname writes the chosen one
        // back into the structure that the fillers then connect to. If a step fails, boundPort
        // stays 0 and no filler is created, so callers check port() first.
        if (::bind(listener.get(), reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(listener.get(), 0) != 0
            || ::getsockname(listener.get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        boundPort = ntohs(address.sin_port);
        // Without blocking: once the queue is full, a blocking connect here would hang too.
        for (int i = 0; i < 2; ++i) {
            // A backlog of 0 still admits one connection on Linux, so one filler is enough to
            // occupy the queue. The fillers stay open as long as the listener and so appear alike
            // in the counts taken before and after an attempt.
            auto &filler = fillers.emplace_back(std::make_unique<Fd>(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)));
            ::connect(filler->get(), reinterpret_cast<sockaddr *>(&address), length);
        }
    }

    quint16 port() const { return boundPort; }

    // For a listener, TCP_INFO reports the accept queue's length and its limit.
    bool queueFull() const
    {
        // With backlog 0 the limit in tcpi_sacked is 0, and one waiting connection makes
        // tcpi_unacked 1: full means above the limit, not equal to it. A failed getsockopt counts
        // as not full.
        tcp_info info{};
        socklen_t length = sizeof info;
        return ::getsockopt(listener.get(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0
            && info.tcpi_unacked > info.tcpi_sacked;
    }

private:
    Fd listener;
    std::vector<std::unique_ptr<Fd>> fillers;
    quint16 boundPort = 0;
};

// Sockets of this namespace's IPv4 table whose remote end is 127.0.0.1:port, in any state.
int ipv4SocketsTowards(quint16 port)
{
    // An unreadable table gives -1, so that it cannot pass for a count of zero.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray remote = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int count = 0;
    table.readLine();
    // Reads until a line comes back empty, because files in /proc report size 0 and atEnd is
    // unreliable for them. After simplified has removed the padding, field 2 is the remote end.
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 2 && fields.at(2) == remote)
            ++count;
    }
    return count;
}

// Every descriptor counts, so a socket the probe still holds shows here even once its peer is gone.
qsizetype openDescriptors()
{
    // Socket entries are links whose target is no real path, and QDir needs the System filter to
    // list them. Listing may itself take a descriptor, so compare two results with each other
    // rather than reading one as an exact number.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// A port of the family's loopback where nothing listens, right now.
quint16 closedPort(Family family)
{
    // The kernel picks a free port, and the server's destructor releases it before the caller uses
    // the number. 0 means that listening failed.
    QTcpServer server;
    if (!server.listen(loopbackOf(family), 0))
        return 0;
    return server.serverPort();
}

// Returns null after five seconds without a connection. The socket is a child of the server, so it
// must not be used once the server is gone.
QTcpSocket *acceptOne(QTcpServer &server)
{
    return server.waitForNewConnection(5000) ? server.nextPendingConnection() : nullptr;
}

} // namespace

class TestTcpProbe : public QObject
{
    Q_OBJECT

private slots:
    void listeningLoopback_connects_data();
    void listeningLoopback_connects();
    void closeSocket_endsTheConnection_data();
    void closeSocket_endsTheConnection();
    void closedPort_isRefused();
    void hostThatIsNoNumericAddressOfTheFamily_failsWithoutAttempt_data();
    void hostThatIsNoNumericAddressOfTheFamily_failsWithoutAttempt();
    void unansweringAddress_failsAtTheLimitAndLeavesNoSocket();
    void oneProbe_servesAttemptsInARow();
    void destruction_closesTheConnection();

private:
    // Kept out of the slots section, since Qt Test would run a private slot as a test.
    static void addFamilies();
    static void skipWithoutLoopback(Family family);
};

void TestTcpProbe::addFamilies()
{
    QTest::addColumn<Family>("family");
    QTest::newRow("IPv4") << QAbstractSocket::IPv4Protocol;
    QTest::newRow("IPv6") << QAbstractSocket::IPv6Protocol;
}

void TestTcpProbe::skipWithoutLoopback(Family family)
{
    if (family == QAbstractSocket::IPv6Protocol && !hasIPv6Loopback())
        QSKIP("This machine has no ::1");
}

void TestTcpProbe::listeningLoopback_connects_data()
{
    addFamilies();
}

void TestTcpProbe::listeningLoopback_connects()
{
    QFETCH(Family, family);
    skipWithoutLoopback(family);
    QTcpServer server;
    QVERIFY(server.listen(loopbackOf(family), 0));

    TcpProbe probe(family);
    // No accept is needed for this to succeed: the kernel completes the handshake for a listening
    // socket, so probe and server can share one thread.
    probe.connectTo(loopbackOf(family).toString().toLatin1(), server.serverPort());

    QCOMPARE(probe.lastError(), TcpProbe::Connected);
    QVERIFY(acceptOne(server));
}

void TestTcpProbe::closeSocket_endsTheConnection_data()
{
    addFamilies();
}

void TestTcpProbe::closeSocket_endsTheConnection()
{
    QFETCH(Family, family);
    skipWithoutLoopback(family);
    QTcpServer server;
    QVERIFY(server.listen(loopbackOf(family), 0));
    TcpProbe probe(family);
    // Taken with server and probe in place. The +1 expected later is the accepted peer, which
    // lives in this same process; one more than that would be a socket the probe still holds.
    const qsizetype descriptorsBefore = openDescriptors();
    probe.connectTo(loopbackOf(family).toString().toLatin1(), server.serverPort());
    QCOMPARE(probe.lastError(), TcpProbe::Connected);
    QTcpSocket *peer = acceptOne(server);
    QVERIFY(peer);
    QCOMPARE(peer->state(), QAbstractSocket::ConnectedState);

    probe.closeSocket();

    // Checked before any event runs: on a peer's close Qt would drop a forgotten socket by itself.
    QCOMPARE(openDescriptors(), descriptorsBefore + 1);
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(peer->readAll(), QByteArray());
}

void TestTcpProbe::closedPort_isRefused()
{
    const quint16 port = closedPort(QAbstractSocket::IPv4Protocol);
    QVERIFY(port != 0);
    TcpProbe probe(QAbstractSocket::IPv4Protocol);

    probe.connectTo("127.0.0.1", port);

    QCOMPARE(probe.lastError(), TcpProbe::codeFor(QAbstractSocket::ConnectionRefusedError));
}

void TestTcpProbe::hostThatIsNoNumericAddressOfTheFamily_failsWithoutAttempt_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<Family>("family");
    QTest::addColumn<Family>("listenerFamily");

    const Family v4 = QAbstractSocket::IPv4Protocol;
    const Family v6 = QAbstractSocket::IPv6Protocol;
    QTest::newRow("localhost on IPv4") << QByteArray("localhost") << v4 << v4;
    QTest::newRow("localhost on IPv6") << QByteArray("localhost") << v6 << v6;
    QTest::newRow("IPv4 text on IPv6") << QByteArray("127.0.0.1") << v6 << v4;
    QTest::newRow("IPv6 text on IPv4") << QByteArray("::1") << v4 << v6;
    QTest::newRow("short IPv4 form") << QByteArray("127.1") << v4 << v4;
    QTest::newRow("with a port") << QByteArray("127.0.0.1:80") << v4 << v4;
    QTest::newRow("in brackets") << QByteArray("[::1]") << v6 << v6;
    QTest::newRow("user info") << QByteArray("x@127.0.0.1") << v4 << v4;
    QTest::newRow("empty") << QByteArray() << v4 << v4;
}

void TestTcpProbe::hostThatIsNoNumericAddressOfTheFamily_failsWithoutAttempt()
{
    QFETCH(QByteArray, host);
    QFETCH(Family, family);
    QFETCH(Family, listenerFamily);
    skipWithoutLoopback(listenerFamily);
    QTcpServer server;
    QVERIFY(server.listen(loopbackOf(listenerFamily), 0));
    TcpProbe probe(family);

    probe.connectTo(host, server.serverPort());

    QCOMPARE(probe.lastError(), TcpProbe::NotNumericAddress);
    // The error code alone would not reveal an attempt that was made and then reported as bad
    // text; the listener would.
    QVERIFY(!server.waitForNewConnection(SettleMs));
}

void TestTcpProbe::unansweringAddress_failsAtTheLimitAndLeavesNoSocket()
{
    UnansweringListener listener;
    QVERIFY(listener.port() != 0);
    // The fillers connect without blocking, so the queue fills a moment later. An attempt made
    // before that could succeed instead of timing out.
    QTRY_VERIFY(listener.queueFull());
    // Not expected to be zero, as the fillers' own sockets point at this port too. The count after
    // the attempt is therefore compared with this one.
    const int socketsBefore = ipv4SocketsTowards(listener.port());
    QVERIFY(socketsBefore >= 0);
    const qsizetype descriptorsBefore = openDescriptors();
    // With 300 ms, the checks below accept a duration from 300 ms up to just under 2300 ms.
    constexpr std::chrono::milliseconds limit = 300ms;
    TcpProbe probe(QAbstractSocket::IPv4Protocol, limit);

    QElapsedTimer elapsed;
    elapsed.start();
    probe.connectTo("127.0.0.1", listener.port());
    const qint64 elapsedMs = elapsed.elapsed();

    qInfo("Attempt against the unanswering listener ended after %lld ms", elapsedMs);
    QCOMPARE(probe.lastError(), TcpProbe::codeFor(QAbstractSocket::SocketTimeoutError));
    // Only that the bound exists: generous against a loaded machine, far below the system's own time-out.
    QVERIFY(elapsedMs >= limit.count());
    QVERIFY(elapsedMs < limit.count() + 2000);
    QCOMPARE(ipv4SocketsTowards(listener.port()), socketsBefore);
    QCOMPARE(openDescriptors(), descriptorsBefore);
}

// Each step starts from what the last one left: a refused attempt must not spoil the next, a new
// connection must end the old one, and text that is no address must still drop the held connection
// and replace Connected as the result.
void TestTcpProbe::oneProbe_servesAttemptsInARow()
{
    QTcpServer first;
    QTcpServer second;
    QVERIFY(first.listen(QHostAddress::LocalHost, 0));
    QVERIFY(second.listen(QHostAddress::LocalHost, 0));
    const quint16 refusing = closedPort(QAbstractSocket::IPv4Protocol);
    TcpProbe probe(QAbstractSocket::IPv4Protocol);

    probe.connectTo("127.0.0.1", refusing);
    QCOMPARE(probe.lastError(), TcpProbe::codeFor(QAbstractSocket::ConnectionRefusedError));

    probe.connectTo("127.0.0.1", first.serverPort());
    QCOMPARE(probe.lastError(), TcpProbe::Connected);
    QTcpSocket *firstPeer = acceptOne(first);
    QVERIFY(firstPeer);

    probe.connectTo("127.0.0.1", second.serverPort());
    QCOMPARE(probe.lastError(), TcpProbe::Connected);
    QTcpSocket *secondPeer = acceptOne(second);
    QVERIFY(secondPeer);
    QTRY_COMPARE(firstPeer->state(), QAbstractSocket::UnconnectedState);

    probe.connectTo("localhost", first.serverPort());
    QCOMPARE(probe.lastError(), TcpProbe::NotNumericAddress);
    QTRY_COMPARE(secondPeer->state(), QAbstractSocket::UnconnectedState);
}

void TestTcpProbe::destruction_closesTheConnection()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // Declared outside the inner block so that it can be examined after the probe is gone. The
    // server owns the accepted socket and outlives the block as well.
    QTcpSocket *peer = nullptr;
    {
        TcpProbe probe(QAbstractSocket::IPv4Protocol);
        probe.connectTo("127.0.0.1", server.serverPort());
        QCOMPARE(probe.lastError(), TcpProbe::Connected);
        peer = acceptOne(server);
        QVERIFY(peer);
    }

    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

QTEST_MAIN(TestTcpProbe)
#include "tst_tcpprobe.moc"
