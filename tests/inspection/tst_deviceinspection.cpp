#include "deviceinspection.h"
#include "korveldevice.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"
#include "udpendpoint.h"

#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A device on loopback that answers the first datagram it hears with reply, after delay. It runs on a
// thread of its own because the inspection blocks its caller.
class AnsweringDevice
{
public:
    AnsweringDevice(QByteArray reply, std::chrono::milliseconds delay)
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("cannot bind a loopback UDP socket");
        port = ntohs(address.sin_port);
        worker = std::thread([this, reply = std::move(reply), delay] { answer(reply, delay); });
    }
    ~AnsweringDevice()
    {
        worker.join();
        ::close(fd);
    }
    Q_DISABLE_COPY_MOVE(AnsweringDevice)

    DeviceLinks links() const { return loopbackLinks(port); }
    // What the device heard; read after the inspection.
    QByteArray heard() const { return request; }

private:
    void answer(const QByteArray &reply, std::chrono::milliseconds delay)
    {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 5000) != 1)
            return;
        char buffer[2048];
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t size = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&sender), &length);
        if (size < 0)
            return;
        request = QByteArray(buffer, size);
        std::this_thread::sleep_for(delay);
        ::sendto(fd, reply.constData(), std::size_t(reply.size()), 0, reinterpret_cast<sockaddr *>(&sender), length);
    }

    int fd = -1;
    quint16 port = 0;
    QByteArray request;
    std::thread worker;
};

TKorvelDevice device(const QByteArray &ipv4Address)
{
    TKorvelDevice device;
    device.ID = "0A";
    device.IPv4Address = ipv4Address;
    return device;
}

} // namespace

class TestDeviceInspection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void verdictsAndLinks_followWhatAccepted_data();
    void verdictsAndLinks_followWhatAccepted();
    void inspection_queriesProbesAndTakesTheFirstDatagramAsTheReply_data();
    void inspection_queriesProbesAndTakesTheFirstDatagramAsTheReply();

private:
    QTcpServer web; // where the route leads 192.0.2.5 and 2001:db8::5
};

void TestDeviceInspection::initTestCase()
{
    QVERIFY(web.listen(LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.5")))));
}

void TestDeviceInspection::verdictsAndLinks_followWhatAccepted_data()
{
    QTest::addColumn<bool>("ipv4Web");
    QTest::addColumn<int>("ipv6Web"); // position of the accepting address, or -1
    QTest::addColumn<QByteArray>("ipv4Status");
    QTest::addColumn<QByteArray>("ipv4Url");
    QTest::addColumn<QByteArray>("ipv6Status");
    QTest::addColumn<QByteArray>("ipv6Url");

    QTest::newRow("both") << true << 1 << QByteArray("Web access via IPv4 possible") << QByteArray("http://192.0.2.5")
                          << QByteArray("Web access via IPv6 possible") << QByteArray("http://[2001:db8::7]");
    QTest::newRow("neither") << false << -1 << QByteArray("IPv4 unavailable or invalid configuration") << QByteArray()
                             << QByteArray("IPv6 unavailable or invalid configuration") << QByteArray();
}

void TestDeviceInspection::verdictsAndLinks_followWhatAccepted()
{
    QFETCH(bool, ipv4Web);
    QFETCH(int, ipv6Web);
    QFETCH(QByteArray, ipv4Status);
    QFETCH(QByteArray, ipv4Url);
    QFETCH(QByteArray, ipv6Status);
    QFETCH(QByteArray, ipv6Url);

    WebAccess access{"192.0.2.5", ipv4Web, {"2001:db8::6", "2001:db8::7"}, {}};
    if (ipv6Web >= 0)
        access.ipv6Web = ipv6Web;
    QCOMPARE(access.ipv4Status(), ipv4Status);
    QCOMPARE(access.ipv4Url().value_or(QByteArray()), ipv4Url);
    QCOMPARE(access.ipv4Url().has_value(), ipv4Web);
    QCOMPARE(access.ipv6Status(), ipv6Status);
    QCOMPARE(access.ipv6Url().value_or(QByteArray()), ipv6Url);
    QCOMPARE(access.ipv6WebAddress(), ipv6Web >= 0 ? access.ipv6Addresses.at(ipv6Web) : QByteArray());
}

void TestDeviceInspection::inspection_queriesProbesAndTakesTheFirstDatagramAsTheReply_data()
{
    QTest::addColumn<QByteArray>("ipv4Address");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("ipv4Web");
    QTest::addColumn<QByteArrayList>("ipv6Addresses");
    QTest::addColumn<int>("ipv6Web");

    QTest::newRow("second address accepts") << QByteArray("192.0.2.6") << QByteArray("0A 6 2001:db8::6 2001:db8::5")
                                            << 0 << false << QByteArrayList{"2001:db8::6", "2001:db8::5"} << 1;
    QTest::newRow("any datagram is the reply")
        << QByteArray("192.0.2.5") << QByteArray("0B 0 2001:db8::5") << 0 << true << QByteArrayList{"2001:db8::5"} << 0;
    QTest::newRow("two tokens") << QByteArray("192.0.2.5") << QByteArray("0A 6") << 0 << true << QByteArrayList{} << -1;
    QTest::newRow("reply after the wait")
        << QByteArray("192.0.2.6") << QByteArray("0A 6 2001:db8::5") << 600 << false << QByteArrayList{} << -1;
}

void TestDeviceInspection::inspection_queriesProbesAndTakesTheFirstDatagramAsTheReply()
{
    QFETCH(QByteArray, ipv4Address);
    QFETCH(QByteArray, reply);
    QFETCH(int, delayMs);
    QFETCH(bool, ipv4Web);
    QFETCH(QByteArrayList, ipv6Addresses);
    QFETCH(int, ipv6Web);

    AnsweringDevice answering(reply, std::chrono::milliseconds(delayMs));
    UdpEndpoint endpoint(answering.links());
    const WebAccess access = inspectDevice(endpoint, device(ipv4Address), web.serverPort(), LoopbackRoute::target);

    QCOMPARE(answering.heard(), QByteArray("0A 6 IPv6"));
    QCOMPARE(access.ipv4Address, ipv4Address);
    QCOMPARE(access.ipv4Web, ipv4Web);
    QCOMPARE(access.ipv6Addresses, ipv6Addresses);
    QCOMPARE(access.ipv6Web.value_or(-1), ipv6Web);
}

QTEST_GUILESS_MAIN(TestDeviceInspection)
#include "tst_deviceinspection.moc"
