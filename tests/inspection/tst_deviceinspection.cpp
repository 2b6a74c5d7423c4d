/*
 * Checks what an inspection of one device concludes about its web interfaces over IPv4 and IPv6.
 * Some tests fill a WebAccess by hand and compare its verdicts, links and coverage, with no
 * network involved. The others run inspectDevice() against an AnsweringDevice, a UDP socket on
 * loopback served by its own thread, while a route function turns documentation addresses into
 * loopback ones where the shared listener web may accept. Those tests build the device first,
 * since the endpoint takes the device's port from its links, and join its thread through heard()
 * before they compare the query. The listener outlives the single tests, so a test that counts
 * connections first drains what earlier ones left.
 */
#include "deviceinspection.h"
#include "deviceprotocol.h"
#include "korveldevice.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"
#include "scarcedescriptors.h"
#include "shortdevicetimings.h"
#include "udpendpoint.h"
#include "unansweringlistener.h"

#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// One datagram a test sends to the inspection's endpoint, delay after the device heard the query, from a
// socket on the loopback address from: the device's own (127.0.0.1) or another host's.
struct Answer
{
    QByteArray payload;
    // Counted from the moment the query was heard, not from the previous answer.
    std::chrono::milliseconds delay{0};
    // Keeping the default sends from the socket that heard the query, so address and port are both
    // the device's; another value gets a new socket with a port of its own.
    QByteArray from = "127.0.0.1";
};

// Returns a descriptor the caller must close. A failure ends the whole test program through
// qFatal(), so callers need not check the result.
int boundUdpSocket(const QByteArray &address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The zeroed structure leaves the port at 0, which asks the system for a free one; test runs
    // side by side therefore do not collide.
    sockaddr_in where{};
    where.sin_family = AF_INET;
    if (fd < 0 || ::inet_pton(AF_INET, address.constData(), &where.sin_addr) != 1
        || ::bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0)
        qFatal("cannot bind a UDP socket on %s", address.constData());
    return fd;
}

// A device on 127.0.0.1 that answers the first datagram it hears with the answers, each after its delay.
// It runs on a thread of its own because the inspection blocks its caller.
class AnsweringDevice
{
public:
    // The common case of a single answer from the device's own address, handed on as a list of
    // one.
    AnsweringDevice(QByteArray reply, std::chrono::milliseconds delay)
        : AnsweringDevice(QList<Answer>{{std::move(reply), delay}})
    {
    }
    // The socket is bound before the constructor returns, so a query sent right afterwards waits
    // in the socket's queue even if the thread has not reached poll() yet.
    explicit AnsweringDevice(QList<Answer> answers)
        : fd(boundUdpSocket("127.0.0.1"))
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        // The system chose the port at bind time, so it has to be read back before links() can
        // name it.
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("cannot read the device's port");
        port = ntohs(address.sin_port);
        // Started last, when fd and port are set. The thread owns its list of answers, so the
        // constructor's argument may go away while it still sends.
        worker = std::thread([this, answers = std::move(answers)] { answer(answers); });
    }
    // The thread must be joined before the descriptor is closed: it may still be sending on it,
    // and destroying a joinable std::thread terminates the program. With no query heard, this can
    // take the five seconds of the poll in answer().
    ~AnsweringDevice()
    {
        finish();
        ::close(fd);
    }
    // The running thread holds this object's address, and the descriptor must be closed once, so
    // the object has to stay where it was built.
    Q_DISABLE_COPY_MOVE(AnsweringDevice)

    DeviceLinks links() const { return loopbackLinks(port); }
    // What the device heard, once it has sent all its answers: the thread writes it, and the inspection
    // returning is no sign that the thread is done.
    QByteArray heard()
    {
        // The join also orders the thread's write of request before the read below, which is why
        // no lock is needed. The result is empty if no query came in time.
        finish();
        return request;
    }

private:
    void finish()
    {
        // A joined thread is no longer joinable, so heard(), repeated calls of it and the
        // destructor can come in any order.
        if (worker.joinable())
            worker.join();
    }

    // Runs on the worker thread and serves one query. Later datagrams stay unread, so a second
    // query would not show up in heard().
    void answer(const QList<Answer> &answers)
    {
        pollfd watched{fd, POLLIN, 0};
        // Bounds the wait to five seconds; without it a query that never comes would make the join
        // in finish() hang. A timeout gives 0 and an error -1, and both leave request empty, so
        // the test fails on its comparison instead.
        if (::poll(&watched, 1, 5000) != 1)
            return;
        char buffer[2048];
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        // Keeps the address the query came from: the answers go back there, whichever socket sends
        // them.
        const ssize_t size = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&sender), &length);
        if (size < 0)
            return;
        // One fixed instant for the whole list keeps the delays from adding up: 0, 50, 100 and 150
        // ms are sent at those offsets, not at 0, 50, 150 and 300.
        const auto heardAt = std::chrono::steady_clock::now();
        request = QByteArray(buffer, size);
        for (const Answer &answer : answers) {
            // Returns at once for a moment already past, so answers must be listed by rising
            // delay; one with 20 ms placed after one with 100 ms would go out at 100.
            std::this_thread::sleep_until(heardAt + answer.delay);
            const int from = answer.from == "127.0.0.1" ? fd : boundUdpSocket(answer.from);
            ::sendto(from, answer.payload.constData(), std::size_t(answer.payload.size()), 0,
                     reinterpret_cast<sockaddr *>(&sender), length);
            // The device's own descriptor stays open for the answers that follow and is closed by
            // the destructor.
            if (from != fd)
                ::close(from);
        }
    }

    int fd = -1;
    quint16 port = 0;
    // Written by the worker thread; read it through heard(), which joins first.
    QByteArray request;
    std::thread worker;
};

// A record as a search makes it: heard from 127.0.0.1 on loopback.
TKorvelDevice device(const QByteArray &ipv4Address)
{
    TKorvelDevice device;
    // The ID reappears at the front of the query the tests expect, "0A 6 IPv6".
    device.ID = "0A";
    device.IPv4Address = ipv4Address;
    device.source = QHostAddress(QHostAddress::LocalHost);
    device.interfaces = {loopbackInterface()};
    return device;
}

// An interface of the workstation that is not loopback, as a record can list it.
LinkInterface otherInterface()
{
    // The offset keeps the index different from loopback's, so a datagram that arrives on loopback
    // cannot match this interface.
    return {loopbackInterface().index + 1000, QStringLiteral("eth9")};
}

} // namespace

Q_DECLARE_METATYPE(QList<Answer>)
Q_DECLARE_METATYPE(QList<QHostAddress>)

class TestDeviceInspection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the first test, and fills a test's table from the slot with
    // the same name plus _data; rename such a pair together.
    void initTestCase();

    void verdictsAndLinks_followWhatAccepted_data();
    void verdictsAndLinks_followWhatAccepted();
    void ipv6Link_namesTheInterfaceOfALinkLocalAddress_data();
    void ipv6Link_namesTheInterfaceOfALinkLocalAddress();
    void inspection_queriesProbesAndTakesTheDevicesFirstDatagramAsTheReply_data();
    void inspection_queriesProbesAndTakesTheDevicesFirstDatagramAsTheReply();
    void reply_isTakenOnlyFromTheDevicesSourceOnItsInterfaces_data();
    void reply_isTakenOnlyFromTheDevicesSourceOnItsInterfaces();
    void reply_duringTheIPv4Attempt_isTakenOnlyFromTheDevice();
    void verdicts_nameOurLimitsAndHowManyWereTried_data();
    void verdicts_nameOurLimitsAndHowManyWereTried();
    void inspection_withoutDescriptors_givesTheSystemsReason();
    void workstationsOwnAddress_isNeverProbed_data();
    void workstationsOwnAddress_isNeverProbed();
    void ownAddressVerdict_givesWayToAcceptedAndToOurLimits();

private:
    QTcpServer web; // where the route leads 192.0.2.5, 2001:db8::5 and fe80::5
};

void TestDeviceInspection::initTestCase()
{
    // No port is given, so the system picks one; the tests pass web.serverPort() to the inspection
    // as the port to probe.
    QVERIFY(web.listen(LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.5")))));
}

void TestDeviceInspection::verdictsAndLinks_followWhatAccepted_data()
{
    QTest::addColumn<bool>("ipv4Web");
    QTest::addColumn<int>("ipv6Web");                 // position of the accepting address, or -1
    QTest::addColumn<WebVerdict::Outcome>("outcome"); // of both
    QTest::addColumn<QByteArray>("ipv4Url");
    QTest::addColumn<QByteArray>("ipv6Url");

    // Position 1 is the second of the two listed addresses, so the expected link names 2001:db8::7
    // and not the first one, 2001:db8::6.
    QTest::newRow("both") << true << 1 << WebVerdict::Outcome::Possible << QByteArray("http://192.0.2.5")
                          << QByteArray("http://[2001:db8::7]");
    QTest::newRow("neither") << false << -1 << WebVerdict::Outcome::Unavailable << QByteArray() << QByteArray();
}

void TestDeviceInspection::verdictsAndLinks_followWhatAccepted()
{
    QFETCH(bool, ipv4Web);
    QFETCH(int, ipv6Web);
    QFETCH(WebVerdict::Outcome, outcome);
    QFETCH(QByteArray, ipv4Url);
    QFETCH(QByteArray, ipv6Url);

    // Starts with no accepting IPv6 address; the position is set just for rows that have one,
    // because -1 exists in the table and not in WebAccess.
    WebAccess access{"192.0.2.5", ipv4Web, {"2001:db8::6", "2001:db8::7"}, {}, QStringLiteral("eth0")};
    if (ipv6Web >= 0)
        access.ipv6Web = ipv6Web;
    QCOMPARE(access.ipv4Verdict(), (WebVerdict{WebVerdict::Family::IPv4, outcome}));
    QCOMPARE(access.ipv4Url().value_or(QByteArray()), ipv4Url);
    // The comparison above reads a missing link and an empty one alike; this one tells them apart.
    QCOMPARE(access.ipv4Url().has_value(), ipv4Web);
    QCOMPARE(access.ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, outcome}));
    QCOMPARE(access.ipv6Url().value_or(QByteArray()), ipv6Url);
    QCOMPARE(access.ipv6WebAddress(), ipv6Web >= 0 ? access.ipv6Addresses.at(ipv6Web) : QByteArray());
}

// The prefix fe80::/10 fixes ten bits, so it runs from fe80 to febf in the first group: febf::1 is
// still link-local and fec0::1 is the first group beyond it. The scoped links also end in a slash,
// which the global ones do not.
void TestDeviceInspection::ipv6Link_namesTheInterfaceOfALinkLocalAddress_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("scoped");
    QTest::addColumn<QByteArray>("url");

    QTest::newRow("global") << QByteArray("2001:db8::6") << false << QByteArray("http://[2001:db8::6]");
    QTest::newRow("link-local") << QByteArray("fe80::a:1") << true << QByteArray("http://[fe80::a:1%eth0]/");
    QTest::newRow("link-local, upper end of fe80::/10")
        << QByteArray("febf::1") << true << QByteArray("http://[febf::1%eth0]/");
    QTest::newRow("just above fe80::/10") << QByteArray("fec0::1") << false << QByteArray("http://[fec0::1]");
}

void TestDeviceInspection::ipv6Link_namesTheInterfaceOfALinkLocalAddress()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, scoped);
    QFETCH(QByteArray, url);

    WebAccess access{"192.0.2.5", false, {address}, 0, QStringLiteral("eth0")};
    QCOMPARE(access.ipv6LinkScoped(), scoped);
    QCOMPARE(access.ipv6Url().value_or(QByteArray()), url);
    QCOMPARE(access.ipv6WebAddress(), address); // the device's text, without the interface

    // The same address is still listed, but with no accepting one there is neither a link nor a
    // scope to report.
    access.ipv6Web.reset();
    QVERIFY(!access.ipv6LinkScoped());
    QVERIFY(!access.ipv6Url());
}

void TestDeviceInspection::inspection_queriesProbesAndTakesTheDevicesFirstDatagramAsTheReply_data()
{
    QTest::addColumn<QByteArray>("ipv4Address");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("ipv4Web");
    QTest::addColumn<QByteArrayList>("ipv6Addresses");
    QTest::addColumn<int>("ipv6Web");
    QTest::addColumn<QByteArray>("ipv6Url"); // empty: none

    // The first reported address does not accept and the second does, so the position is 1 and
    // both addresses stay in the list.
    QTest::newRow("second address accepts")
        << QByteArray("192.0.2.6") << QByteArray("0A 6 2001:db8::6 2001:db8::5") << 0 << false
        << QByteArrayList{"2001:db8::6", "2001:db8::5"} << 1 << QByteArray("http://[2001:db8::5]");
    // The first two tokens are the device's own: they are not checked.
    QTest::newRow("any datagram of the device is the reply")
        << QByteArray("192.0.2.5") << QByteArray("0B 0 2001:db8::5") << 0 << true << QByteArrayList{"2001:db8::5"} << 0
        << QByteArray("http://[2001:db8::5]");
    // With nothing after the two leading tokens there is no address to probe, which is a valid
    // reply and not an error.
    QTest::newRow("two tokens") << QByteArray("192.0.2.5") << QByteArray("0A 6") << 0 << true << QByteArrayList{} << -1
                                << QByteArray();
    // The answer leaves 600 ms after the query, later than the short timings wait, so its address
    // must not appear although the device did send it.
    QTest::newRow("reply after the wait") << QByteArray("192.0.2.6") << QByteArray("0A 6 2001:db8::5") << 600 << false
                                          << QByteArrayList{} << -1 << QByteArray();
    // The device reports the address without an interface; the link gets "lo" because the reply
    // arrived on loopback.
    QTest::newRow("link-local address") << QByteArray("192.0.2.6") << QByteArray("0A 6 fe80::5") << 0 << false
                                        << QByteArrayList{"fe80::5"} << 0 << QByteArray("http://[fe80::5%lo]/");
}

void TestDeviceInspection::inspection_queriesProbesAndTakesTheDevicesFirstDatagramAsTheReply()
{
    QFETCH(QByteArray, ipv4Address);
    QFETCH(QByteArray, reply);
    QFETCH(int, delayMs);
    QFETCH(bool, ipv4Web);
    QFETCH(QByteArrayList, ipv6Addresses);
    QFETCH(int, ipv6Web);
    QFETCH(QByteArray, ipv6Url);

    AnsweringDevice answering(reply, std::chrono::milliseconds(delayMs));
    UdpEndpoint endpoint(answering.links());
    const WebAccess access = inspectDevice(endpoint, device(ipv4Address), web.serverPort(),
                                           LoopbackRoute::targetWithLinkLocal, ShortDeviceTimings.inspection);

    // Joins the device's thread, so in the row with the late reply the test waits here until that
    // datagram has been sent.
    QCOMPARE(answering.heard(), QByteArray("0A 6 IPv6"));
    QCOMPARE(access.ipv4Address, ipv4Address);
    QCOMPARE(access.ipv4Web, ipv4Web);
    QCOMPARE(access.ipv6Addresses, ipv6Addresses);
    // Turns "none accepted" into the -1 the table uses.
    QCOMPARE(access.ipv6Web.value_or(-1), ipv6Web);
    QCOMPARE(access.ipv6Interface, ipv6Addresses.isEmpty() ? QString() : QStringLiteral("lo"));
    QCOMPARE(access.ipv6Url().value_or(QByteArray()), ipv6Url);
}

// The route would lead 2001:db8::5 to the listener, so in the rows that expect no address it is
// the datagram's origin that rules it out, not a failed probe.
void TestDeviceInspection::reply_isTakenOnlyFromTheDevicesSourceOnItsInterfaces_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("withSource");
    QTest::addColumn<bool>("heardOnLoopback"); // else the record names another interface only
    QTest::addColumn<QByteArrayList>("ipv6Addresses");

    // Sent at 0 ms, ahead of the device's own answer at 100 ms: an inspection that took the first
    // datagram from anyone would report 2001:db8::9.
    const Answer other{"0A 6 2001:db8::9", 0ms, "127.0.0.2"};
    const Answer own{"0A 6 2001:db8::5", 100ms};
    QTest::newRow("another source first, then the device")
        << QList<Answer>{other, own} << true << true << QByteArrayList{"2001:db8::5"};
    QTest::newRow("only another source answers") << QList<Answer>{other} << true << true << QByteArrayList{};
    // The foreign datagrams come at 0, 50 and 150 ms, around the device's own at 100 ms, so
    // neither the first nor the last one heard may win.
    QTest::newRow("another source keeps answering")
        << QList<Answer>{other, {"0A 6 2001:db8::8", 50ms, "127.0.0.2"}, own, {"0A 6 2001:db8::7", 150ms, "127.0.0.2"}}
        << true << true << QByteArrayList{"2001:db8::5"};
    // The sender's address is right and the interface is not; both have to match the record.
    QTest::newRow("the device, on an interface not its own") << QList<Answer>{own} << true << false << QByteArrayList{};
    QTest::newRow("a record without a source") << QList<Answer>{own} << false << true << QByteArrayList{};
}

void TestDeviceInspection::reply_isTakenOnlyFromTheDevicesSourceOnItsInterfaces()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, withSource);
    QFETCH(bool, heardOnLoopback);
    QFETCH(QByteArrayList, ipv6Addresses);

    TKorvelDevice record = device("192.0.2.6");
    if (!withSource)
        record.source.clear();
    // The foreign interface stands first in the list, so the expected "lo" cannot come from just
    // taking the record's first interface.
    record.interfaces = {otherInterface()};
    if (heardOnLoopback)
        record.interfaces.append(loopbackInterface()); // heard on two: the reply's is the one named

    AnsweringDevice answering(answers);
    UdpEndpoint endpoint(answering.links());
    // The answers' delays are set within the program's wait for the reply.
    const WebAccess access = inspectDevice(endpoint, record, web.serverPort(), LoopbackRoute::target,
                                           ProgramDeviceTimings.inspection);

    // Holds in the rows without a usable reply too: the query goes out even when the record has no
    // source or names another interface.
    QCOMPARE(answering.heard(), QByteArray("0A 6 IPv6"));
    QCOMPARE(access.ipv6Addresses, ipv6Addresses);
    QCOMPARE(access.ipv6Web.has_value(), !ipv6Addresses.isEmpty());
    QCOMPARE(access.ipv6Interface, ipv6Addresses.isEmpty() ? QString() : QStringLiteral("lo"));
}

void TestDeviceInspection::reply_duringTheIPv4Attempt_isTakenOnlyFromTheDevice()
{
    // The IPv4 attempt hangs for the whole bound, so both datagrams come while it runs.
    const QHostAddress hanging = LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.7")));
    UnansweringListener listener(hanging, web.serverPort());
    // Until its queue is full the listener could still complete a connection, and the IPv4 attempt
    // would succeed instead of hanging.
    QVERIFY(listener.waitUntilFull());

    // The foreign datagram arrives first here as well, so the sender has to be checked during the
    // IPv4 attempt and not just in the wait after it.
    AnsweringDevice answering({{"0A 6 2001:db8::9", 0ms, "127.0.0.2"}, {"0A 6 2001:db8::5", 100ms}});
    UdpEndpoint endpoint(answering.links());
    const WebAccess access = inspectDevice(endpoint, device("192.0.2.7"), web.serverPort(), LoopbackRoute::target,
                                           ShortDeviceTimings.inspection);

    QVERIFY(!access.ipv4Web);
    QCOMPARE(access.ipv6Addresses, QByteArrayList{"2001:db8::5"});
    // The hanging IPv4 attempt does not use up the IPv6 one: the address from the reply is still
    // probed and accepts.
    QCOMPARE(access.ipv6Web, std::optional<qsizetype>(0));
}

// The table separates two kinds of shortfall. Without a system error the verdict stays Unavailable
// and just the coverage tells how far the probing got; with one, such as EMFILE, the verdict
// becomes UntestedLocally and carries the error number.
void TestDeviceInspection::verdicts_nameOurLimitsAndHowManyWereTried_data()
{
    QTest::addColumn<int>("ipv4Error"); // 0: the IPv4 address was tried
    QTest::addColumn<int>("ipv6Listed");
    QTest::addColumn<int>("ipv6Tried"); // -1: every address that could change the verdict was
    QTest::addColumn<int>("ipv6Error");
    QTest::addColumn<WebVerdict>("ipv4Verdict");
    QTest::addColumn<WebVerdict>("ipv6Verdict");
    QTest::addColumn<std::optional<AddressCoverage>>("ipv6Coverage");

    using enum WebVerdict::Outcome;
    constexpr auto IPv4 = WebVerdict::Family::IPv4;
    constexpr auto IPv6 = WebVerdict::Family::IPv6;
    const WebVerdict ipv4No{IPv4, Unavailable};
    const WebVerdict ipv6No{IPv6, Unavailable};
    // Left empty on purpose: no coverage is reported when nothing that matters was left untried.
    const std::optional<AddressCoverage> all;
    QTest::newRow("every address tried") << 0 << 3 << -1 << 0 << ipv4No << ipv6No << all;
    // Of 3001 listed addresses 302 were tried and none accepted, with no system error: the verdict
    // is Unavailable and the coverage reads 302 of 3001.
    QTest::newRow("the bound ran out") << 0 << 3001 << 302 << 0 << ipv4No << ipv6No
                                       << std::optional(AddressCoverage{302, 3001});
    QTest::newRow("one address, not tried")
        << 0 << 1 << 0 << 0 << ipv4No << ipv6No << std::optional(AddressCoverage{0, 1});
    // The families are judged apart: an IPv4 attempt without a descriptor does not change the
    // verdict or the coverage of IPv6.
    QTest::newRow("no descriptor for IPv4")
        << EMFILE << 1 << -1 << 0 << WebVerdict{IPv4, UntestedLocally, EMFILE} << ipv6No << all;
    QTest::newRow("the system's file table full")
        << 0 << 2 << 0 << ENFILE << ipv4No << WebVerdict{IPv6, UntestedLocally, ENFILE}
        << std::optional(AddressCoverage{0, 2});
    QTest::newRow("no buffer space") << ENOBUFS << 9 << 5 << ENOBUFS << WebVerdict{IPv4, UntestedLocally, ENOBUFS}
                                     << WebVerdict{IPv6, UntestedLocally, ENOBUFS}
                                     << std::optional(AddressCoverage{5, 9});
    QTest::newRow("no memory") << ENOMEM << 4 << 1 << ENOMEM << WebVerdict{IPv4, UntestedLocally, ENOMEM}
                               << WebVerdict{IPv6, UntestedLocally, ENOMEM} << std::optional(AddressCoverage{1, 4});
}

void TestDeviceInspection::verdicts_nameOurLimitsAndHowManyWereTried()
{
    QFETCH(int, ipv4Error);
    QFETCH(int, ipv6Listed);
    QFETCH(int, ipv6Tried);
    QFETCH(int, ipv6Error);
    QFETCH(WebVerdict, ipv4Verdict);
    QFETCH(WebVerdict, ipv6Verdict);
    QFETCH(std::optional<AddressCoverage>, ipv6Coverage);

    // Builds as many copies of one address as the row lists; the verdicts here depend on the
    // counts, not on the texts.
    WebAccess access{"192.0.2.5", false, QByteArrayList(ipv6Listed, "2001:db8::6"), {}, QStringLiteral("eth0")};
    if (ipv4Error)
        access.ipv4Shortfall = ProbeShortfall{0, 1, ipv4Error};
    // The fields are the addresses tried, the addresses listed and the error. A row with -1 leaves
    // the shortfall unset, which differs from a shortfall with 0 tried.
    if (ipv6Tried >= 0)
        access.ipv6Shortfall = ProbeShortfall{ipv6Tried, ipv6Listed, ipv6Error};
    QCOMPARE(access.ipv4Verdict(), ipv4Verdict);
    QCOMPARE(access.ipv6Verdict(), ipv6Verdict);
    QCOMPARE(access.ipv6Coverage(), ipv6Coverage);
    // The reason is the system's own text for the error number, and empty when the address was
    // really tried.
    QCOMPARE(access.ipv4Verdict().localReason(), ipv4Error ? QByteArray(std::strerror(ipv4Error)) : QByteArray());

    // What accepted is possible, whatever else was left untried.
    access.ipv4Web = true;
    // The shortfalls set above stay in place, so this shows that an accepting address outranks
    // them and drops the coverage too.
    access.ipv6Web = 0;
    QCOMPARE(access.ipv4Verdict(), (WebVerdict{WebVerdict::Family::IPv4, WebVerdict::Outcome::Possible}));
    QCOMPARE(access.ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, WebVerdict::Outcome::Possible}));
    QVERIFY(!access.ipv6Coverage());
}

void TestDeviceInspection::inspection_withoutDescriptors_givesTheSystemsReason()
{
    // Both web interfaces would accept (the route leads both addresses to web).
    AnsweringDevice answering("0A 6 2001:db8::5", 0ms);
    UdpEndpoint endpoint(answering.links());
    const TKorvelDevice record = device("192.0.2.5");
    endpoint.renew(); // the inspection's renewal then gives back the descriptor it takes
    // Connections left in the queue would make the last check of this test fail although the
    // inspection made none.
    while (web.waitForNewConnection(0) || web.hasPendingConnections()) // what earlier tests left
        delete web.nextPendingConnection();
    // Declared outside the block so that the result outlives the shortage and can be checked after
    // it.
    std::optional<WebAccess> access;
    {
        // Confined to this block because the checks below need descriptors again, for instance to
        // accept a connection. The device can still answer meanwhile, since its single answer goes
        // out on the socket it already has; an answer from another address would need a new one
        // and end the program.
        const ScarceDescriptors scarce(0);
        access = inspectDevice(endpoint, record, web.serverPort(), LoopbackRoute::target,
                               ShortDeviceTimings.inspection);
    }

    QCOMPARE(access->ipv6Addresses, QByteArrayList{"2001:db8::5"});
    using enum WebVerdict::Outcome;
    QCOMPARE(access->ipv4Verdict(), (WebVerdict{WebVerdict::Family::IPv4, UntestedLocally, EMFILE}));
    QCOMPARE(access->ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, UntestedLocally, EMFILE}));
    QCOMPARE(access->ipv6Coverage(), std::optional(AddressCoverage{0, 1}));
    // Shows that the verdicts come from attempts that never reached the network; the wait gives a
    // stray connection time to appear.
    QVERIFY(!web.waitForNewConnection(200));
}

void TestDeviceInspection::workstationsOwnAddress_isNeverProbed_data()
{
    QTest::addColumn<QByteArray>("ipv4Address");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<QHostAddress>>("ownAddresses"); // the links'
    QTest::addColumn<WebVerdict::Outcome>("ipv4Outcome");
    QTest::addColumn<WebVerdict::Outcome>("ipv6Outcome");
    QTest::addColumn<QByteArray>("ipv6Url"); // empty: none
    QTest::addColumn<bool>("probed");        // whether the web interface the route leads to was reached

    using enum WebVerdict::Outcome;
    // Builds an address as an interface holds it, with the interface's name as its scope; a
    // device's reply carries no such scope.
    const auto scoped = [](const char *text, const QString &scope) {
        QHostAddress address{QString::fromLatin1(text)};
        address.setScopeId(scope);
        return address;
    };
    // The route leads 192.0.2.5, 2001:db8::5 and fe80::5 to web: without the refusal, each would be green.
    QTest::newRow("own IPv4") << QByteArray("192.0.2.5") << QByteArray("0A 6")
                              << QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.5"))} << WorkstationAddress
                              << Unavailable << QByteArray() << false;
    QTest::newRow("own global IPv6") << QByteArray("192.0.2.6") << QByteArray("0A 6 2001:db8::5")
                                     << QList<QHostAddress>{QHostAddress(QStringLiteral("2001:db8::5"))} << Unavailable
                                     << WorkstationAddress << QByteArray() << false;
    QTest::newRow("own link-local IPv6, on the reply's link")
        << QByteArray("192.0.2.6") << QByteArray("0A 6 fe80::5")
        << QList<QHostAddress>{scoped("fe80::5", QStringLiteral("lo"))} << Unavailable << WorkstationAddress
        << QByteArray() << false;
    // The reply arrives on "lo" and the workstation holds the address on "eth9", yet it is
    // refused: the scope does not count in the comparison.
    QTest::newRow("own link-local IPv6, held on another link")
        << QByteArray("192.0.2.6") << QByteArray("0A 6 fe80::5")
        << QList<QHostAddress>{scoped("fe80::5", QStringLiteral("eth9"))} << Unavailable << WorkstationAddress
        << QByteArray() << false;
    // The mapped form and the plain IPv4 address name the same host, so the refusal must hold
    // across the two notations.
    QTest::newRow("own IPv4, reported as an IPv4-mapped IPv6 address")
        << QByteArray("192.0.2.6") << QByteArray("0A 6 ::ffff:192.0.2.5")
        << QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.5"))} << Unavailable << WorkstationAddress
        << QByteArray() << false;
    // None of these is the address the route leads to the listener, so the first row that uses
    // them shows that having own addresses does not by itself stop the probing.
    const QList<QHostAddress> elsewhere{QHostAddress(QStringLiteral("192.0.2.9")),
                                        QHostAddress(QStringLiteral("2001:db8::9")),
                                        scoped("fe80::9", QStringLiteral("lo"))};
    QTest::newRow("foreign addresses, still probed")
        << QByteArray("192.0.2.5") << QByteArray("0A 6 2001:db8::5") << elsewhere << Possible << Possible
        << QByteArray("http://[2001:db8::5]") << true;
    // The first two reported addresses are the workstation's own and are passed over; the third,
    // at position 2, is probed and accepts, which outranks the refusals.
    QTest::newRow("own IPv6 skipped, the next one probed")
        << QByteArray("192.0.2.6") << QByteArray("0A 6 fe80::9 2001:db8::9 2001:db8::5") << elsewhere << Unavailable
        << Possible << QByteArray("http://[2001:db8::5]") << true;
}

void TestDeviceInspection::workstationsOwnAddress_isNeverProbed()
{
    QFETCH(QByteArray, ipv4Address);
    QFETCH(QByteArray, reply);
    QFETCH(QList<QHostAddress>, ownAddresses);
    QFETCH(WebVerdict::Outcome, ipv4Outcome);
    QFETCH(WebVerdict::Outcome, ipv6Outcome);
    QFETCH(QByteArray, ipv6Url);
    QFETCH(bool, probed);

    // The check at the end counts connections, so none may remain from before.
    while (web.waitForNewConnection(0) || web.hasPendingConnections()) // what earlier tests left
        delete web.nextPendingConnection();
    AnsweringDevice answering(reply, 0ms);
    DeviceLinks links = answering.links();
    // Set before the endpoint is built, since the endpoint is given the links at construction.
    links.ownAddresses = ownAddresses;
    UdpEndpoint endpoint(links);
    const WebAccess access = inspectDevice(endpoint, device(ipv4Address), web.serverPort(),
                                           LoopbackRoute::targetWithLinkLocal, ShortDeviceTimings.inspection);

    QCOMPARE(answering.heard(), QByteArray("0A 6 IPv6"));
    QCOMPARE(access.ipv4Verdict(), (WebVerdict{WebVerdict::Family::IPv4, ipv4Outcome}));
    QCOMPARE(access.ipv4Url().has_value(), ipv4Outcome == WebVerdict::Outcome::Possible);
    QCOMPARE(access.ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, ipv6Outcome}));
    QCOMPARE(access.ipv6Url().value_or(QByteArray()), ipv6Url);
    // A refused address still belongs to what the device reported, so the list has to be complete;
    // just the probe is left out.
    QCOMPARE(access.ipv6Addresses, DeviceProtocol::parseIPv6Reply(reply).addresses);
    // The inspection has returned by now, so a connection it made is already waiting. Where none
    // is expected, a short wait of 200 ms is enough to notice one.
    if (probed)
        QVERIFY(web.waitForNewConnection(2000) || web.hasPendingConnections());
    else
        QVERIFY(!web.waitForNewConnection(200) && !web.hasPendingConnections());
}

void TestDeviceInspection::ownAddressVerdict_givesWayToAcceptedAndToOurLimits()
{
    using enum WebVerdict::Outcome;
    WebAccess access{"192.0.2.5", false, {"fe80::5", "2001:db8::6"}, {}, QStringLiteral("eth0")};
    // Both flags are set by hand and stay set to the end, so the later steps show which facts
    // outrank them.
    access.ipv4OwnAddress = true;
    access.ipv6OwnAddress = true;
    QCOMPARE(access.ipv4Verdict(), (WebVerdict{WebVerdict::Family::IPv4, WorkstationAddress}));
    QCOMPARE(access.ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, WorkstationAddress}));
    // An own address gives no link, as it would open the workstation's web server instead of the
    // device's.
    QVERIFY(!access.ipv4Url() && !access.ipv6Url());

    // Another address the device reported accepted: that one is linked.
    access.ipv6Web = 1;
    QCOMPARE(access.ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, Possible}));
    QCOMPARE(access.ipv6Url().value_or(QByteArray()), QByteArray("http://[2001:db8::6]"));

    // Our limits left the other addresses untried: the verdict could still change, and says why.
    access.ipv6Web.reset();
    // None of the two listed addresses was tried, for want of a descriptor; the error number has
    // to reach the verdict.
    access.ipv6Shortfall = ProbeShortfall{0, 2, EMFILE};
    QCOMPARE(access.ipv6Verdict(), (WebVerdict{WebVerdict::Family::IPv6, UntestedLocally, EMFILE}));
}

// Runs the tests with a core application and no GUI. The generated moc file is included below
// because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDeviceInspection)
#include "tst_deviceinspection.moc"
