/*
 * Drives the korvel-sim program from outside and checks what it answers over UDP, what it logs and
 * how it exits. The protocol tests start a SimulatorProcess, send datagrams from a Client on
 * loopback, compare the replies byte for byte and then count lines in the log. Where the simulator
 * should stay silent, a discovery request is sent afterwards: its answer must be the next to
 * arrive, so silence is shown without waiting for a time to pass. The tests of refused arguments
 * and of the help text run the program through QProcess, because SimulatorProcess adds --listen
 * and throws when no ready line comes.
 */
#include "deviceprotocol.h"
#include "simulatorprocess.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The upper bound of a single wait. A passing test goes on as soon as the reply, the line or the
// exit is there, so a generous value costs time just on failure.
constexpr int WaitMs = 5000;

// The first line the simulator logs that starts with prefix.
std::optional<QByteArray> firstLineStartingWith(SimulatorProcess &simulator, const QByteArray &prefix)
{
    // The wait can end with an empty list, which becomes nullopt; the tests check the result with
    // QVERIFY before they dereference it.
    const QByteArrayList lines = simulator.waitForLinesStartingWith(prefix);
    return lines.isEmpty() ? std::nullopt : std::optional<QByteArray>(lines.first());
}

// The administrator's side of the conversation, on loopback.
class Client
{
public:
    Client()
    {
        // No proxy lookup, whose thread would make the simulators' start a fork of a threaded process.
        socket.setProxy(QNetworkProxy::NoProxy);
        // Port 0 takes a free port. It is bound here, before anything is sent, so port() can
        // already name the endpoint expected in the log.
        socket.bind(QHostAddress::LocalHost, 0);
    }

    void send(const QByteArray &payload, quint16 port)
    {
        // When this fails, QCOMPARE returns from send() and not from the test that called it; the
        // failure is recorded all the same.
        QCOMPARE(socket.writeDatagram(payload, QHostAddress::LocalHost, port), payload.size());
    }

    std::optional<QNetworkDatagram> receive()
    {
        // A datagram already waiting is taken at once; nullopt means that nothing came for WaitMs.
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(WaitMs))
            return std::nullopt;
        return socket.receiveDatagram();
    }

    // Payloads of the next `count` datagrams, all of which must come from `port`.
    QByteArrayList receive(qsizetype count, quint16 port)
    {
        QByteArrayList payloads;
        // Ends early at a timeout or at a datagram from elsewhere and returns what came before it,
        // so the caller's comparison fails on a shorter list instead of hanging: 2 replies where 3
        // are expected give a list of 2. Datagrams beyond count stay in the socket and turn up in
        // the next call.
        while (payloads.size() < count) {
            const auto datagram = receive();
            if (!datagram || datagram->senderPort() != port
                || datagram->senderAddress() != QHostAddress(QHostAddress::LocalHost))
                break;
            payloads.append(datagram->data());
        }
        return payloads;
    }

    quint16 port() const { return socket.localPort(); }

private:
    QUdpSocket socket;
};

QStringList listenOnLoopback(const QStringList &more)
{
    // With a valid --listen in front, a refusal can only be due to the arguments in more.
    return QStringList{u"--listen"_s, u"127.0.0.1:0"_s} + more;
}

// The fields are ID, DHCP flag, address, mask, gateway and name. The reply below is the same six
// joined by spaces, so the two constants must change together.
const QString Device = u"00a1b2,1,10.0.0.5,255.0.0.0,10.0.0.1,Lab"_s;
const QByteArray DeviceReply = "00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1 Lab";

} // namespace

// Qt Test fills a table from the slot ending in _data and runs the slot of the same name once per
// row. Each run starts a simulator of its own, so no settings or log lines carry over from one row
// to the next.
class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void answersDiscoveryWithExactBytes_data();
    void answersDiscoveryWithExactBytes();
    void ignoresWhatIsNoRequest_data();
    void ignoresWhatIsNoRequest();
    void answersIpv6QueryOfTheAddressedDevice_data();
    void answersIpv6QueryOfTheAddressedDevice();
    void delayedAnswersComeAfterPromptOnes_data();
    void delayedAnswersComeAfterPromptOnes();
    void appliesCommandsForItsOwnId_data();
    void appliesCommandsForItsOwnId();
    void commandHandling_followsItsOption_data();
    void commandHandling_followsItsOption();
    void logsEveryDatagramInHex_data();
    void logsEveryDatagramInHex();
    void webInterfaceAcceptsConnections_data();
    void webInterfaceAcceptsConnections();
    void exitsCleanlyOnSignal_data();
    void exitsCleanlyOnSignal();
    void rejectsWrongArguments_data();
    void rejectsWrongArguments();
    void helpWarnsAboutRealNetworks();
    void silentUntilCommand_answersOnceACommandForItsIdCame();
    void answerFrom_sendsFromTheGivenAddress();
};

void TestSimulator::answersDiscoveryWithExactBytes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("replies");

    QTest::newRow("one device") << QStringList{u"--device"_s, Device} << QByteArrayList{DeviceReply};
    // Only the first five commas separate fields; the name takes the rest, so its own comma and
    // its double space must come back unchanged. The ID keeps its letter case too.
    QTest::newRow("name with spaces and commas")
        << QStringList{u"--device"_s, u"1A2B3,0,192.168.1.50,255.255.255.0,192.168.1.1,Printer's room, 2nd  floor"_s}
        << QByteArrayList{"1A2B3 0 192.168.1.50 255.255.255.0 192.168.1.1 Printer's room, 2nd  floor"};
    // The simulator does not check the fields: "yes" is no 0 or 1 and "a" is no address, yet both
    // are sent as given. This lets a test play a device with odd replies.
    QTest::newRow("dhcp token sent as given")
        << QStringList{u"--device"_s, u"ff,yes,a,b,c,d"_s} << QByteArrayList{"ff yes a b c d"};
    // The ID 3 is given twice and answers twice: devices are neither sorted nor merged by ID.
    QTest::newRow("devices in command-line order")
        << QStringList{u"--device"_s,        u"3,1,a,b,c,third"_s, u"--device"_s,
                       u"1,1,a,b,c,first"_s, u"--device"_s,        u"3,0,x,y,z,again"_s}
        << QByteArrayList{"3 1 a b c third", "1 1 a b c first", "3 0 x y z again"};
    // The first raw reply stands before the device on the command line but is sent after it.
    // "--raw-reply=" with nothing behind it makes an empty datagram. The explicit length 3 is
    // needed because a conversion from a C string would stop at the leading zero byte.
    QTest::newRow("raw replies after the devices")
        << QStringList{u"--raw-reply"_s,  u"00FF0a"_s,      u"--device"_s, Device,
                       u"--raw-reply="_s, u"--raw-reply"_s, u"3132"_s}
        << QByteArrayList{DeviceReply, QByteArray("\x00\xff\x0a", 3), QByteArray(), "12"};
    // The delay and the gap must change neither the order nor the bytes; how long they last is not
    // measured.
    QTest::newRow("replies spread out") << QStringList{u"--device"_s,      u"1,1,a,b,c,one"_s,
                                                       u"--device"_s,      u"2,1,a,b,c,two"_s,
                                                       u"--raw-reply"_s,   u"7a"_s,
                                                       u"--reply-delay"_s, u"20"_s,
                                                       u"--reply-gap"_s,   u"20"_s}
                                        << QByteArrayList{"1 1 a b c one", "2 1 a b c two", "z"};
    // The number is the total of copies, not of extra ones: "1=3" gives three replies from device
    // 1, then the one from device 2.
    QTest::newRow("a reply repeated before the next device's")
        << QStringList{u"--device"_s,        u"1,1,a,b,c,loud"_s, u"--device"_s,
                       u"2,1,a,b,c,quiet"_s, u"--repeat-reply"_s, u"1=3"_s}
        << QByteArrayList{"1 1 a b c loud", "1 1 a b c loud", "1 1 a b c loud", "2 1 a b c quiet"};
}

void TestSimulator::answersDiscoveryWithExactBytes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, replies);
    SimulatorProcess simulator(arguments);
    Client client;

    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(replies.size(), simulator.port()), replies);
    // receive() stops at the expected number, so a surplus reply does not show there. It would
    // make this count too high, or arrive first in the second round.
    QCOMPARE(simulator.waitForLinesStartingWith("tx ", replies.size()).size(), replies.size());

    // A second request gets the same answers again, and nothing was left over from the first.
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(replies.size(), simulator.port()), replies);
    // The log is counted from the simulator's start, so both rounds are in it: three replies make
    // 6 lines.
    QCOMPARE(simulator.waitForLinesStartingWith("tx ", 2 * replies.size()).size(), 2 * replies.size());
}

void TestSimulator::ignoresWhatIsNoRequest_data()
{
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other command") << QByteArray("0 2 ");
    // A discovery request is "0 1 " and ends there; another token behind it makes it something
    // else.
    QTest::newRow("request with a third token") << QByteArray("0 1 x");
    QTest::newRow("ipv6 query without its word") << QByteArray("00a1b2 6");
    // A static command carries an address, a mask and a gateway after the 0; here the gateway is
    // left out.
    QTest::newRow("static command one token short") << QByteArray("00a1b2 5 0 1.2.3.4 255.0.0.0");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // request's own 0 would become part of it. The length counts the zero byte and the four bytes
    // of the request.
    QTest::newRow("zero byte hides the request") << QByteArray("\x00"
                                                               "0 1 ",
                                                               5);
}

void TestSimulator::ignoresWhatIsNoRequest()
{
    QFETCH(QByteArray, payload);
    // The device has an IPv6 address, so the query in the table goes unanswered for its form and
    // not for want of an address.
    SimulatorProcess simulator({u"--device"_s, Device, u"--ipv6"_s, u"00a1b2=::1"_s});
    Client client;

    // The payload goes out ahead of a real request. An answer to it would come before DeviceReply
    // or add a second tx line.
    client.send(payload, simulator.port());
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(1, simulator.port()), QByteArrayList{DeviceReply});
    QCOMPARE(simulator.waitForLinesStartingWith("tx ", 1).size(), 1);
    // Needs no wait: the payload was sent before the request whose answer is already logged.
    QVERIFY(simulator.linesStartingWith("applied ").isEmpty());
}

void TestSimulator::answersIpv6QueryOfTheAddressedDevice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArrayList>("expected");

    // Two addresses, separated by a comma in the option and by a space in the reply.
    const QStringList withIpv6{u"--device"_s, Device, u"--ipv6"_s, u"00a1b2=::1,fe80::1"_s};
    QTest::newRow("same id") << withIpv6 << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b2"})
                             << QByteArrayList{"00a1b2 6 ::1 fe80::1", DeviceReply};
    // The ID is matched without regard to letter case, but the answer spells it as --device did.
    QTest::newRow("id in other letter case") << withIpv6 << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00A1B2"})
                                             << QByteArrayList{"00a1b2 6 ::1 fe80::1", DeviceReply};
    QTest::newRow("other id") << withIpv6 << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b3"})
                              << QByteArrayList{DeviceReply};
    QTest::newRow("device without --ipv6")
        << QStringList{u"--device"_s, Device} << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b2"})
        << QByteArrayList{DeviceReply};
    // An empty list still gets an answer, the ID and the 6 with nothing behind them, unlike a
    // device without the option in the row above.
    QTest::newRow("empty address list") << QStringList{u"--device"_s, Device, u"--ipv6"_s, u"00a1b2="_s}
                                        << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b2"})
                                        << QByteArrayList{"00a1b2 6", DeviceReply};
    // A second --ipv6 for the same ID appends to the first. The text is split at commas and
    // otherwise left alone, so "host,x]/y" gives the two entries "host" and "x]/y".
    QTest::newRow("addresses add up, any text")
        << QStringList{u"--device"_s, Device, u"--ipv6"_s, u"00a1b2=::1"_s, u"--ipv6"_s, u"00a1b2=host,x]/y"_s}
        << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b2"})
        << QByteArrayList{"00a1b2 6 ::1 host x]/y", DeviceReply};
    QTest::newRow("only the queried one of two")
        << QStringList{u"--device"_s, u"1,1,a,b,c,one"_s, u"--device"_s, u"2,1,a,b,c,two"_s,
                       u"--ipv6"_s,   u"1=::1"_s,         u"--ipv6"_s,   u"2=::2"_s}
        << DeviceProtocol::build(DeviceProtocol::IPv6Query{"2"})
        << QByteArrayList{"2 6 ::2", "1 1 a b c one", "2 1 a b c two"};
    // The --ipv6-any texts are gathered in one datagram of their own, sent after the device's
    // answer, under the ID that was asked for.
    QTest::newRow("a host answering every query, after the device")
        << QStringList{u"--device"_s,   Device,       u"--ipv6"_s,     u"00a1b2=::1"_s,
                       u"--ipv6-any"_s, u"fd00::9"_s, u"--ipv6-any"_s, u"x"_s}
        << DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b2"})
        << QByteArrayList{"00a1b2 6 ::1", "00a1b2 6 fd00::9 x", DeviceReply};
    // No device has the ID 0BEEF, so the reply can only repeat it as the query spelled it.
    QTest::newRow("a host answering every query, for any ID")
        << QStringList{u"--device"_s, Device, u"--ipv6-any"_s, u"fd00::9"_s}
        << DeviceProtocol::build(DeviceProtocol::IPv6Query{"0BEEF"}) << QByteArrayList{"0BEEF 6 fd00::9", DeviceReply};
}

void TestSimulator::answersIpv6QueryOfTheAddressedDevice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, query);
    QFETCH(QByteArrayList, expected);
    SimulatorProcess simulator(arguments);
    Client client;

    // The discovery answers that follow show whether the query got one first.
    client.send(query, simulator.port());
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(expected.size(), simulator.port()), expected);
    QCOMPARE(simulator.waitForLinesStartingWith("tx ", expected.size()).size(), expected.size());
}

void TestSimulator::delayedAnswersComeAfterPromptOnes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("expected");

    // The query is sent first but its answer is held back, so the discovery reply overtakes it.
    // Were the simulator to block during the delay, the order would be the other way round.
    QTest::newRow("ipv6 answer late") << QStringList{u"--device"_s,     Device,         u"--ipv6"_s, u"00a1b2=::1"_s,
                                                     u"--ipv6-delay"_s, u"00a1b2=500"_s}
                                      << QByteArrayList{DeviceReply, "00a1b2 6 ::1"};
    // --reply-delay holds back discovery answers and not the one to the IPv6 query.
    QTest::newRow("discovery answer late")
        << QStringList{u"--device"_s, Device, u"--ipv6"_s, u"00a1b2=::1"_s, u"--reply-delay"_s, u"500"_s}
        << QByteArrayList{"00a1b2 6 ::1", DeviceReply};
}

void TestSimulator::delayedAnswersComeAfterPromptOnes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, expected);
    SimulatorProcess simulator(arguments);
    Client client;

    // Both requests go out with no wait between them, so the delays have to keep the answers
    // apart.
    client.send(DeviceProtocol::build(DeviceProtocol::IPv6Query{"00a1b2"}), simulator.port());
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(expected.size(), simulator.port()), expected);
}

void TestSimulator::appliesCommandsForItsOwnId_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("nextReply");
    QTest::addColumn<QByteArrayList>("applied");

    const QString dhcpDevice = u"00a1b2,1,10.0.0.5,255.0.0.0,10.0.0.1,Lab"_s;
    const QString staticDevice = u"00a1b2,0,10.0.0.5,255.0.0.0,10.0.0.1,Lab"_s;
    // The command turns the DHCP flag from 1 to 0 and replaces the three addresses, while the name
    // stays. The log and the reply keep the device's own spelling of the ID, not the command's.
    QTest::newRow("static, id in other letter case")
        << dhcpDevice
        << DeviceProtocol::build(
               DeviceProtocol::StaticIPv4Command{"00A1B2", "192.168.1.50", "255.255.255.0", "192.168.1.1"})
        << QByteArray("00a1b2 0 192.168.1.50 255.255.255.0 192.168.1.1 Lab")
        << QByteArrayList{"applied 00a1b2 static 192.168.1.50 255.255.255.0 192.168.1.1"};
    QTest::newRow("static for another id")
        << dhcpDevice
        << DeviceProtocol::build(
               DeviceProtocol::StaticIPv4Command{"00a1b3", "192.168.1.50", "255.255.255.0", "192.168.1.1"})
        << QByteArray("00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1 Lab") << QByteArrayList{};
    // Switching to DHCP changes the flag from 0 to 1 and leaves the addresses as they were.
    QTest::newRow("dhcp") << staticDevice << DeviceProtocol::build(DeviceProtocol::DhcpCommand{"00A1b2"})
                          << QByteArray("00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1 Lab")
                          << QByteArrayList{"applied 00a1b2 dhcp"};
    // "a1b2" is 00a1b2 without its leading zeros: as numbers the two would be equal, but IDs are
    // compared as text, so the device is not addressed.
    QTest::newRow("dhcp for another id") << staticDevice << DeviceProtocol::build(DeviceProtocol::DhcpCommand{"a1b2"})
                                         << QByteArray("00a1b2 0 10.0.0.5 255.0.0.0 10.0.0.1 Lab") << QByteArrayList{};
}

void TestSimulator::appliesCommandsForItsOwnId()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, nextReply);
    QFETCH(QByteArrayList, applied);
    SimulatorProcess simulator({u"--device"_s, device});
    Client client;

    client.send(command, simulator.port());
    // A command gets no reply of its own, so its effect is read from the next discovery answer.
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(1, simulator.port()), QByteArrayList{nextReply});
    QCOMPARE(simulator.waitForLinesStartingWith("tx ", 1).size(), 1); // the command itself got no answer
    QCOMPARE(simulator.linesStartingWith("applied "), applied);
}

void TestSimulator::logsEveryDatagramInHex_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("discovery request") << DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{})
                                       << QByteArray("30203120");
    QTest::newRow("zero and high bytes") << QByteArray("\x00\xff"
                                                       " A",
                                                       4)
                                         << QByteArray("00ff2041");
    // The "-" keeps the line at four fields when there are no bytes to show.
    QTest::newRow("empty") << QByteArray() << QByteArray("-");
}

void TestSimulator::logsEveryDatagramInHex()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, hex);
    // The payload under test is also the simulator's raw reply, so one row checks both directions.
    // For the empty payload the option's value is an empty string, which makes an empty datagram.
    SimulatorProcess simulator({u"--raw-reply"_s, QString::fromLatin1(payload.toHex())});
    Client client;
    const QByteArray clientEndpoint = "127.0.0.1:" + QByteArray::number(client.port());

    client.send(payload, simulator.port());
    const auto rx = firstLineStartingWith(simulator, "rx ");
    QVERIFY(rx);
    const QByteArrayList rxFields = rx->split(' ');
    QCOMPARE(rxFields.size(), 4);
    bool isNumber = false;
    // The time differs from run to run, so it is checked just for being a number.
    rxFields[1].toULongLong(&isNumber);
    QVERIFY(isNumber);
    QCOMPARE(rxFields[2], clientEndpoint);
    QCOMPARE(rxFields[3], hex);

    // The raw reply carries the same bytes, so its tx line shows the same hex.
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    QCOMPARE(client.receive(1, simulator.port()), QByteArrayList{payload});
    // value(0) gives an empty array when no line came, so the size check below fails instead of
    // first() being called on an empty list.
    const QByteArrayList txFields = simulator.waitForLinesStartingWith("tx ", 1).value(0).split(' ');
    QCOMPARE(txFields.size(), 4);
    QCOMPARE(txFields[2], clientEndpoint);
    QCOMPARE(txFields[3], hex);
}

void TestSimulator::webInterfaceAcceptsConnections_data()
{
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<QByteArray>("endpointPrefix");

    QTest::newRow("ipv4") << QHostAddress(QHostAddress::LocalHost) << QByteArray("127.0.0.1:");
    // The brackets keep the port apart from an address that has colons itself.
    QTest::newRow("ipv6") << QHostAddress(QHostAddress::LocalHostIPv6) << QByteArray("[::1]:");
}

void TestSimulator::webInterfaceAcceptsConnections()
{
    QFETCH(QHostAddress, address);
    QFETCH(QByteArray, endpointPrefix);
    QTcpServer probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    // Listening here first tells a machine without this address, such as one with IPv6 turned off,
    // from a simulator that fails to listen.
    if (!probe.listen(address))
        QSKIP("this loopback address is not available here");

    SimulatorProcess simulator(
        {u"--device"_s, Device, u"--web"_s, u"00a1b2="_s + address.toString(), u"--web-port"_s, u"0"_s});
    const auto web = firstLineStartingWith(simulator, "web 00a1b2 " + endpointPrefix);
    QVERIFY(web);
    // The port is what follows the last colon, which holds for both forms: "web 00a1b2
    // [::1]:40123" gives 40123.
    const quint16 webPort = quint16(web->mid(web->lastIndexOf(':') + 1).toUInt());

    QTcpSocket connection;
    connection.setProxy(QNetworkProxy::NoProxy);
    connection.connectToHost(address, webPort);
    QVERIFY(connection.waitForConnected(WaitMs));
    const auto accepted = firstLineStartingWith(simulator, "accept ");
    QVERIFY(accepted);
    // The accept line ends with the client's endpoint, so the local port ties it to this very
    // connection. The leading space makes sure that the address is matched from its first
    // character.
    QVERIFY(accepted->endsWith(' ' + endpointPrefix + QByteArray::number(connection.localPort())));
    // Nothing on this side closes the connection, so the disconnect has to come from the
    // simulator.
    QVERIFY(connection.waitForDisconnected(WaitMs));
}

void TestSimulator::exitsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestSimulator::exitsCleanlyOnSignal()
{
    QFETCH(int, signalNumber);
    SimulatorProcess simulator({u"--device"_s, Device});

    QCOMPARE(::kill(pid_t(simulator.processId()), signalNumber), 0);
    // waitForExit() gives nullopt for a process that the signal itself killed, so 0 here means
    // that the simulator caught the signal and returned from main().
    QCOMPARE(simulator.waitForExit(WaitMs), std::optional<int>(0));
}

void TestSimulator::commandHandling_followsItsOption_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<QByteArrayList>("logged");

    const QByteArray before = "00a1b2 0 10.0.0.5 255.0.0.0 10.0.0.1 Lab";
    const QByteArray after = "00a1b2 0 192.168.1.50 255.255.255.0 192.168.1.1 Lab";
    // The command leaves its mark in the log but not in the settings, so both replies are the old
    // one.
    QTest::newRow("ignored") << u"--ignore-commands"_s << QByteArrayList{before, before}
                             << QByteArrayList{"ignored 00a1b2"};
    // The first search after the command still gets the old settings and the second one the new,
    // like a device that is slow to take them over.
    QTest::newRow("applied after one old reply")
        << u"--apply-late"_s << QByteArrayList{before, after}
        << QByteArrayList{"applied 00a1b2 static 192.168.1.50 255.255.255.0 192.168.1.1"};
}

void TestSimulator::commandHandling_followsItsOption()
{
    QFETCH(QString, option);
    QFETCH(QByteArrayList, replies);
    QFETCH(QByteArrayList, logged);
    SimulatorProcess simulator({u"--device"_s, u"00a1b2,0,10.0.0.5,255.0.0.0,10.0.0.1,Lab"_s, option, u"00a1b2"_s});
    Client client;

    client.send(DeviceProtocol::build(
                    DeviceProtocol::StaticIPv4Command{"00A1B2", "192.168.1.50", "255.255.255.0", "192.168.1.1"}),
                simulator.port());
    // The replies are taken one by one, as it is the number of searches since the command that
    // decides between old and new settings.
    for (const QByteArray &reply : replies) {
        client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
        QCOMPARE(client.receive(1, simulator.port()), QByteArrayList{reply});
    }
    QCOMPARE(simulator.waitForLinesStartingWith("tx ", 2).size(), 2);
    // Joining both kinds of line also catches a command that was logged as applied and ignored at
    // once, or not at all.
    QCOMPARE(simulator.linesStartingWith("applied ") + simulator.linesStartingWith("ignored "), logged);
}

void TestSimulator::rejectsWrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");

    // The first four rows bring their own --listen or none, since that is what is refused in them;
    // the others go through listenOnLoopback().
    QTest::newRow("no --listen") << QStringList{u"--device"_s, Device};
    QTest::newRow("host name") << QStringList{u"--listen"_s, u"localhost:0"_s};
    QTest::newRow("ipv6 without brackets") << QStringList{u"--listen"_s, u"::1:0"_s};
    // 65535 is the highest port that 16 bits can hold.
    QTest::newRow("port too large") << QStringList{u"--listen"_s, u"127.0.0.1:65536"_s};
    QTest::newRow("device with five fields") << listenOnLoopback({u"--device"_s, u"00a1b2,1,a,b,c"_s});
    QTest::newRow("device without id") << listenOnLoopback({u"--device"_s, u",1,a,b,c,name"_s});
    // Options must spell the ID exactly as --device does, whereas a datagram's ID is matched
    // without regard to letter case.
    QTest::newRow("ipv6 for an unknown id") << listenOnLoopback({u"--device"_s, Device, u"--ipv6"_s, u"00A1B2=::1"_s});
    QTest::newRow("delay not a number") << listenOnLoopback({u"--device"_s, Device, u"--ipv6-delay"_s, u"00a1b2=-5"_s});
    QTest::newRow("web on a host name") << listenOnLoopback({u"--device"_s, Device, u"--web"_s, u"00a1b2=localhost"_s});
    QTest::newRow("commands ignored by an unknown id")
        << listenOnLoopback({u"--device"_s, Device, u"--ignore-commands"_s, u"00A1B2"_s});
    // Two digits make a byte, so three leave half a byte over.
    QTest::newRow("odd hex") << listenOnLoopback({u"--raw-reply"_s, u"abc"_s});
    QTest::newRow("not hex") << listenOnLoopback({u"--raw-reply"_s, u"zz"_s});
    QTest::newRow("reply gap not a number") << listenOnLoopback({u"--reply-gap"_s, u"soon"_s});
    QTest::newRow("answer from a host name")
        << listenOnLoopback({u"--device"_s, Device, u"--answer-from"_s, u"00a1b2=localhost"_s});
    QTest::newRow("silent until a command, an unknown id")
        << listenOnLoopback({u"--device"_s, Device, u"--silent-until-command"_s, u"00A1B2"_s});
    // The number counts the copies in total, so 0 would leave the device without a reply.
    QTest::newRow("no copy of a reply") << listenOnLoopback(
        {u"--device"_s, Device, u"--repeat-reply"_s, u"00a1b2=0"_s});
    QTest::newRow("repeats of an unknown id")
        << listenOnLoopback({u"--device"_s, Device, u"--repeat-reply"_s, u"00A1B2=2"_s});
    QTest::newRow("stray argument") << listenOnLoopback({u"extra"_s});
    QTest::newRow("no receive buffer") << listenOnLoopback({u"--receive-buffer"_s, u"0"_s});
    QTest::newRow("receive buffer not a number") << listenOnLoopback({u"--receive-buffer"_s, u"64k"_s});
}

void TestSimulator::rejectsWrongArguments()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(QStringLiteral(KORVEL_SIM_PATH), arguments);
    // A simulator that accepted the arguments would keep running, so a missing refusal shows up
    // here as a timeout.
    QVERIFY(process.waitForFinished(WaitMs));
    // Comes before the exit code, which has a meaning only after a normal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // Standard output is where a ready line would go, so a caller that waits for one is not
    // misled; the message goes to standard error.
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QVERIFY(process.readAllStandardError().startsWith("korvel-sim: "));
}

void TestSimulator::helpWarnsAboutRealNetworks()
{
    QProcess process;
    process.start(QStringLiteral(KORVEL_SIM_PATH), {u"--help"_s});
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray help = process.readAllStandardOutput();
    // Just two fragments are looked for, so the rest of the help text can be reworded freely.
    QVERIFY(help.contains("only on loopback"));
    QVERIFY(help.contains("private network"));
}

// A host that waits for the command before it speaks: nothing to a search, then, after a command for another ID
// and one for its own, the settings it took.
void TestSimulator::silentUntilCommand_answersOnceACommandForItsIdCame()
{
    // The second device is not silent. Its reply shows that a search was handled, which makes the
    // silence of 00a1b2 visible without a timeout.
    SimulatorProcess simulator({u"--device"_s, Device, u"--device"_s, u"0c,1,10.0.0.6,255.0.0.0,10.0.0.1,Other"_s,
                                u"--silent-until-command"_s, u"00a1b2"_s});
    Client client;
    const auto search = [&] {
        client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
        // One reply is enough: answers come in command-line order, so 00a1b2 would be the first if
        // it spoke.
        return client.receive(1, simulator.port());
    };

    QCOMPARE(search(), QByteArrayList{"0c 1 10.0.0.6 255.0.0.0 10.0.0.1 Other"});
    // 0c uses DHCP already, so its reply stays the same; the point is that a command for another
    // ID does not wake 00a1b2.
    client.send(DeviceProtocol::build(DeviceProtocol::DhcpCommand{"0c"}), simulator.port());
    QCOMPARE(search(), QByteArrayList{"0c 1 10.0.0.6 255.0.0.0 10.0.0.1 Other"});
    client.send(DeviceProtocol::build(
                    DeviceProtocol::StaticIPv4Command{"00A1B2", "192.168.1.50", "255.255.255.0", "192.168.1.1"}),
                simulator.port());
    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    // 00a1b2 now comes first, with the flag at 0 and the addresses from the command.
    QCOMPARE(client.receive(2, simulator.port()), QByteArrayList({"00a1b2 0 192.168.1.50 255.255.255.0 192.168.1.1 Lab",
                                                                  "0c 1 10.0.0.6 255.0.0.0 10.0.0.1 Other"}));
}

void TestSimulator::answerFrom_sendsFromTheGivenAddress()
{
    SimulatorProcess simulator({u"--device"_s, Device, u"--answer-from"_s, u"00a1b2=127.0.0.2"_s});
    Client client;

    client.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}), simulator.port());
    const std::optional<QNetworkDatagram> reply = client.receive();
    QVERIFY(reply);
    QCOMPARE(reply->data(), DeviceReply);
    QCOMPARE(reply->senderAddress(), QHostAddress(u"127.0.0.2"_s));
    // The address changes but the port stays the one the simulator listens on. The cast is there
    // because senderPort() returns an int and QCOMPARE wants both sides of one type.
    QCOMPARE(reply->senderPort(), int(simulator.port()));
}

// Creates a QCoreApplication for the sockets and processes, with no need for a display.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
