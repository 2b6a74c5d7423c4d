/*
 * Checks the text messages exchanged with devices, in both directions: building them, parsing
 * them, cutting them into tokens, comparing IDs and turning an ID into a serial number. Most
 * tables pair a payload with the message it should parse to and a flag that says whether building
 * the message gives the same bytes again. The test bodies then parse, build and parse once more,
 * so builder and parser are held to each other. The helpers at the top reach the message inside
 * the nested variants and print both sides when a comparison fails. Everything works on bytes,
 * never on decoded text, since devices may send any byte.
 */
#include "deviceprotocol.h"
#include "serialnumber.h"

#include <QTest>

using namespace DeviceProtocol;

namespace {

// A table's cell: QMetaType would order a bare std::variant, whose operator< is declared for any alternatives.
struct RequestCell
{
    // Empty for a payload that is no request.
    std::optional<Request> request;
};

// Request is a variant whose alternative Command is a variant too. The outer visit can end at
// Command, and the inner one then goes on to the concrete command that build is called with.
QByteArray bytesOf(const Request &request)
{
    return std::visit(
        [](const auto &message) {
            if constexpr (std::is_same_v<std::decay_t<decltype(message)>, Command>)
                return std::visit([](const auto &command) { return build(command); }, message);
            else
                return build(message);
        },
        request);
}

// Cut short: the rows hold texts of 65 KB.
QByteArray shown(const QByteArrayList &texts)
{
    QByteArray all;
    // Each text stands in brackets, cut to 40 bytes. Percent encoding makes control and high bytes
    // readable, a zero byte as %00, while spaces, quotes, colons and dots stay as they are. This
    // is for the log; the comparison itself uses the whole texts.
    for (const QByteArray &text : texts)
        all += '[' + text.left(40).toPercentEncoding(" '\":.") + (text.size() > 40 ? "..." : "") + ']';
    return all;
}

QByteArray shown(const Request &request)
{
    if (std::holds_alternative<DiscoveryRequest>(request))
        return "DiscoveryRequest";
    if (const auto *query = std::get_if<IPv6Query>(&request))
        return "IPv6Query" + shown(QByteArrayList{query->id});
    const Command &command = std::get<Command>(request);
    if (const auto *settings = std::get_if<StaticIPv4Command>(&command))
        return "StaticIPv4Command"
               + shown(QByteArrayList{settings->id, settings->address, settings->subnetMask, settings->gateway});
    // What is left is taken to be DhcpCommand. If Command got a third alternative, std::get would
    // throw here, so a new command needs its own branch above.
    return "DhcpCommand" + shown(QByteArrayList{std::get<DhcpCommand>(command).id});
}

QByteArray shown(const DiscoveryReply &reply)
{
    return "DiscoveryReply"
           + shown(QByteArrayList{reply.id, reply.dhcp, reply.address, reply.subnetMask, reply.gateway, reply.name});
}

QByteArray shown(const IPv6Reply &reply)
{
    return "IPv6Reply" + shown(QByteArrayList{reply.id}) + shown(reply.addresses);
}

// Has to stand below the overloads it calls. The message types live in other namespaces, so lookup
// by argument would not find overloads declared later in this unnamed one.
template <typename T>
QByteArray shown(const std::optional<T> &message)
{
    return message ? shown(*message) : QByteArray("none");
}

// Both texts in the log when the values differ.
#define COMPARE_MESSAGES(actual, expected)                                                                             \
    QVERIFY2((actual) == (expected), (shown(actual) + "\n   Expected: " + shown(expected)).constData())

// The settings are wrapped in Command first, because that is the alternative Request holds. The
// arguments are taken by value and moved on, which allows literals as well as built texts.
Request staticCommand(QByteArray id, QByteArray address, QByteArray subnetMask, QByteArray gateway)
{
    return Command(StaticIPv4Command{std::move(id), std::move(address), std::move(subnetMask), std::move(gateway)});
}

Request dhcpCommand(QByteArray id)
{
    return Command(DhcpCommand{std::move(id)});
}

// "0A 1 a m g " and a name of 65 KB: the size of the largest UDP payload.
const QByteArray LongName = QByteArray("n ").repeated(32500).chopped(1);

} // namespace

// These declarations stand outside the namespaces, as Qt requires, and before the first addColumn
// or QFETCH that uses the types.
Q_DECLARE_METATYPE(RequestCell)
Q_DECLARE_METATYPE(std::optional<DeviceProtocol::DiscoveryReply>)
Q_DECLARE_METATYPE(DeviceProtocol::IPv6Reply)
Q_DECLARE_METATYPE(Ipv4Settings)

class TestDeviceProtocol : public QObject
{
    Q_OBJECT

private slots:
    void outgoingMessages_haveExactBytes_data();
    void outgoingMessages_haveExactBytes();
    void requests_roundTrip_data();
    void requests_roundTrip();
    void discoveryReply_roundTrip_data();
    void discoveryReply_roundTrip();
    void discoveryReply_meansDhcpOnlyWithOne_data();
    void discoveryReply_meansDhcpOnlyWithOne();
    void discoveryReply_settingsKeepTheBytesBesideTheNumbers_data();
    void discoveryReply_settingsKeepTheBytesBesideTheNumbers();
    void ipv6Reply_roundTrip_data();
    void ipv6Reply_roundTrip();
    void build_writesTextsAsTheyAre_data();
    void build_writesTextsAsTheyAre();
    void splitTokens_followsTheTokenRules_data();
    void splitTokens_followsTheTokenRules();
    void sameId_comparesHexadecimalIdsByValue_data();
    void sameId_comparesHexadecimalIdsByValue();
    void serialNumber_isIdPlusOffsetInUpperHex_data();
    void serialNumber_isIdPlusOffsetInUpperHex();
    void serialNumber_rejectsInvalidIds_data();
    void serialNumber_rejectsInvalidIds();
};

void TestDeviceProtocol::outgoingMessages_haveExactBytes_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("bytes");

    // The bytes are "0", a space, "1" and a closing space. The last space is part of the message.
    QTest::newRow("discovery request") << build(DiscoveryRequest{}) << QByteArray::fromHex("30203120");
    QTest::newRow("IPv6 query") << build(IPv6Query{"00A1B2"}) << QByteArray("00A1B2 6 IPv6");
    QTest::newRow("IPv6 query keeps lower case") << build(IPv6Query{"00a1b2"}) << QByteArray("00a1b2 6 IPv6");
    // The command ends with a zero byte that belongs to the message. The expected text needs its
    // length spelled out, 49 characters and the zero, because QByteArray would otherwise stop
    // before the zero.
    QTest::newRow("static command") << build(
        StaticIPv4Command{"00A1B2", "192.168.1.50", "255.255.255.0", "192.168.1.1"})
                                    << QByteArray("00A1B2 5 0 192.168.1.50 255.255.255.0 192.168.1.1\0", 50);
    QTest::newRow("DHCP command") << build(DhcpCommand{"00A1B2"}) << QByteArray("00A1B2 5 1\0", 11);
    // The ID holds a space and a byte that is not UTF-8, and both go out as given. The builder
    // neither checks nor quotes.
    QTest::newRow("texts go unchanged") << build(DhcpCommand{"a b\xff"}) << QByteArray("a b\xff 5 1\0", 9);
}

void TestDeviceProtocol::outgoingMessages_haveExactBytes()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, bytes);
    // Compared as hexadecimal so that the log of a failure shows the zero bytes and spaces.
    QCOMPARE(message.toHex(' '), bytes.toHex(' '));
}

// Each row: a payload, what parsing it gives, and whether building that gives the payload back. Whatever
// a parse gives, building it and parsing again gives the same.
void TestDeviceProtocol::requests_roundTrip_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<RequestCell>("cell");
    QTest::addColumn<bool>("canonical");

    // For rows that expect no request the last column has no effect, since the test returns before
    // it is used.
    const RequestCell none;
    QTest::newRow("discovery request") << QByteArray("0 1 ") << RequestCell(DiscoveryRequest{}) << true;
    // CR and LF separate tokens as a space does, so the request is accepted. Building it writes
    // spaces, hence not the same bytes.
    QTest::newRow("discovery request over CR LF")
        << QByteArray("0\r\n1\r\n") << RequestCell(DiscoveryRequest{}) << false;
    // The text ends at the zero byte, so the 2 and the 3 behind it are not extra tokens. Without
    // that rule this would be refused like the request with a third token.
    QTest::newRow("discovery request ends at a zero byte")
        << QByteArray("0 1\0 2 3", 8) << RequestCell(DiscoveryRequest{}) << false;
    // The literal is written in two pieces because "\00" would be read as a single octal escape,
    // and the 0 of the request would vanish into it.
    QTest::newRow("zero byte hides the request") << QByteArray("\0"
                                                               "0 1 ",
                                                               5)
                                                 << none << false;
    QTest::newRow("request with a third token") << QByteArray("0 1 x") << none << false;
    QTest::newRow("other code") << QByteArray("0 2 ") << none << false;
    QTest::newRow("empty") << QByteArray() << none << false;

    QTest::newRow("IPv6 query") << QByteArray("00a1b2 6 IPv6") << RequestCell(IPv6Query{"00a1b2"}) << true;
    QTest::newRow("IPv6 query without its word") << QByteArray("00a1b2 6") << none << false;
    // The word is compared exactly, unlike IDs, where letter case does not count.
    QTest::newRow("IPv6 query with its word in other case") << QByteArray("00a1b2 6 ipv6") << none << false;
    QTest::newRow("IPv6 query with an extra token") << QByteArray("00a1b2 6 IPv6 x") << none << false;
    // The run in quotes is one token and keeps its quotes in the ID. That is why building it again
    // gives the same payload.
    QTest::newRow("quotes group an ID with a space")
        << QByteArray("'0A 6' 6 IPv6") << RequestCell(IPv6Query{"'0A 6'"}) << true;

    QTest::newRow("static command") << QByteArray("00A1B2 5 0 192.168.1.50 255.255.255.0 192.168.1.1\0", 50)
                                    << RequestCell(
                                           staticCommand("00A1B2", "192.168.1.50", "255.255.255.0", "192.168.1.1"))
                                    << true;
    // The closing zero byte is optional when parsing, but the builder writes it, so the bytes
    // differ by that one.
    QTest::newRow("static command without its zero byte")
        << QByteArray("0A 5 0 a m g") << RequestCell(staticCommand("0A", "a", "m", "g")) << false;
    // Five tokens where a static command has exactly six; the next row has seven and is refused
    // too.
    QTest::newRow("static command one token short")
        << QByteArray("00a1b2 5 0 1.2.3.4 255.0.0.0\0", 29) << none << false;
    QTest::newRow("static command with an extra token") << QByteArray("0A 5 0 a m g x\0", 15) << none << false;
    // Each field comes back byte for byte. Passing through a Unicode string would replace the
    // invalid sequences, and the built message would differ.
    QTest::newRow("static command of bytes that are not UTF-8")
        << QByteArray("\xff\xfe 5 0 \xc3\x28 \x80 caf\xe9\0", 17)
        << RequestCell(staticCommand("\xff\xfe", "\xc3\x28", "\x80", "caf\xe9")) << true;
    // From the apostrophe on, spaces no longer separate, so address, mask and gateway become one
    // token. Four tokens are left, too few for the command.
    QTest::newRow("apostrophe in the address swallows the rest")
        << QByteArray("0A 5 0 1.2.3.'4 255.0.0.0 1.2.3.1\0", 34) << none << false;

    QTest::newRow("DHCP command") << QByteArray("00A1B2 5 1\0", 11) << RequestCell(dhcpCommand("00A1B2")) << true;
    QTest::newRow("DHCP command with an extra token") << QByteArray("0A 5 1 x\0", 9) << none << false;
    // The unclosed quote makes the ID and both codes one token, so no code is found.
    QTest::newRow("quote in the ID swallows the codes") << QByteArray("0A' 5 1\0", 8) << none << false;
    QTest::newRow("DHCP command with an ID of 65 KB")
        << QByteArray(65000, 'A') + QByteArray(" 5 1\0", 5) << RequestCell(dhcpCommand(QByteArray(65000, 'A'))) << true;
}

void TestDeviceProtocol::requests_roundTrip()
{
    QFETCH(QByteArray, payload);
    QFETCH(RequestCell, cell);
    QFETCH(bool, canonical);
    const std::optional<Request> &request = cell.request;

    // The macro writes each argument twice, once to compare and once to print, so the arguments
    // must be free of side effects.
    COMPARE_MESSAGES(parseRequest(payload), request);
    if (!request)
        return;
    // Holds for the payloads that are not canonical as well: building may tidy the bytes but must
    // not change the meaning.
    COMPARE_MESSAGES(parseRequest(bytesOf(*request)), request);
    QCOMPARE(bytesOf(*request) == payload, canonical);
}

void TestDeviceProtocol::discoveryReply_roundTrip_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<std::optional<DiscoveryReply>>("reply");
    QTest::addColumn<bool>("canonical");

    using Reply = std::optional<DiscoveryReply>;
    QTest::newRow("reply") << QByteArray("00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1 Lab")
                           << Reply({"00a1b2", "1", "10.0.0.5", "255.0.0.0", "10.0.0.1", "Lab"}) << true;
    // A reply needs at least six tokens. Further ones are joined to the name, so there is no upper
    // limit.
    QTest::newRow("five tokens") << QByteArray("0A 1 a m g") << Reply() << false;
    // The text ends behind the m, which leaves 0A, 1, a and m. The g and x after the zero byte do
    // not help to reach six tokens.
    QTest::newRow("five tokens before a zero byte") << QByteArray("0A 1 a m\0g x", 12) << Reply() << false;
    QTest::newRow("empty") << QByteArray() << Reply() << false;
    // The runs of spaces shrink to one and the closing spaces go, so "lab two" is read but
    // building cannot restore the payload.
    QTest::newRow("name of several tokens, single spaces")
        << QByteArray("00A1B2 1 192.168.1.50 255.255.255.0 192.168.1.1   lab    two  ")
        << Reply({"00A1B2", "1", "192.168.1.50", "255.255.255.0", "192.168.1.1", "lab two"}) << false;
    QTest::newRow("quoted name keeps its quotes")
        << QByteArray("00A1B2 1 192.168.1.50 255.255.255.0 192.168.1.1 \"Lab one\"")
        << Reply({"00A1B2", "1", "192.168.1.50", "255.255.255.0", "192.168.1.1", "\"Lab one\""}) << true;
    // The open run reaches the end of the payload and takes the CR LF with it, so the name keeps
    // both bytes. Outside a run they would have been dropped as separators.
    QTest::newRow("unclosed apostrophe in the name lasts to the end")
        << QByteArray("00A1B2 0 192.168.1.50 255.255.255.0 192.168.1.1 printer's room\r\n")
        << Reply({"00A1B2", "0", "192.168.1.50", "255.255.255.0", "192.168.1.1", "printer's room\r\n"}) << true;
    // The same rule in an earlier field costs the whole reply: the ID, the flag and one long token
    // are three, not six.
    QTest::newRow("apostrophe in the address swallows the rest")
        << QByteArray("00A1B2 0 192.168.1.'50 255.255.255.0 192.168.1.1 lab") << Reply() << false;
    QTest::newRow("zero byte after the sixth token")
        << QByteArray("00A1B2 1 192.168.1.50 255.255.255.0 192.168.1.1 name\0 more tokens", 65)
        << Reply({"00A1B2", "1", "192.168.1.50", "255.255.255.0", "192.168.1.1", "name"}) << false;
    QTest::newRow("CR LF separators") << QByteArray("0A\r\n0\r\na\r\nm\r\ng\r\nx\r\n")
                                      << Reply({"0A", "0", "a", "m", "g", "x"}) << false;
    // An answer to an IPv6 query with four addresses has six tokens too. The parser looks at the
    // number of tokens and not at their content, so a successful parse does not prove which kind
    // of message arrived.
    QTest::newRow("an IPv6Reply read as one")
        << QByteArray("00A1B2 6 fe80::1 2001:db8::5 2001:db8::6 2001:db8::7")
        << Reply({"00A1B2", "6", "fe80::1", "2001:db8::5", "2001:db8::6", "2001:db8::7"}) << true;
    QTest::newRow("DHCP flag as sent") << QByteArray("ff yes a b c d") << Reply({"ff", "yes", "a", "b", "c", "d"})
                                       << true;
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("\x80 0 \xff\xfe \xc3\x28 \xed\xa0\x80 caf\xe9 \x01")
        << Reply({"\x80", "0", "\xff\xfe", "\xc3\x28", "\xed\xa0\x80", "caf\xe9 \x01"}) << true;
    // The name is 32500 tokens of one letter, split and joined again with single spaces. It
    // matches the payload because it has no double or closing spaces.
    QTest::newRow("name of 65 KB") << "0A 1 a m g " + LongName << Reply({"0A", "1", "a", "m", "g", LongName}) << true;
}

void TestDeviceProtocol::discoveryReply_roundTrip()
{
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<DiscoveryReply>, reply);
    QFETCH(bool, canonical);

    COMPARE_MESSAGES(parseDiscoveryReply(payload), reply);
    if (!reply)
        return;
    COMPARE_MESSAGES(parseDiscoveryReply(build(*reply)), reply);
    QCOMPARE(build(*reply) == payload, canonical);
}

void TestDeviceProtocol::discoveryReply_meansDhcpOnlyWithOne_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("dhcp");

    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("01") << QByteArray("01") << false;
    // Quotes stay part of a token, so this flag is three bytes long and not equal to 1.
    QTest::newRow("quoted 1") << QByteArray("'1'") << false;
    QTest::newRow("yes") << QByteArray("yes") << false;
}

void TestDeviceProtocol::discoveryReply_meansDhcpOnlyWithOne()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, dhcp);
    // The flag is placed as the second of six tokens, so the reply parses in each row and the
    // meaning of the flag is what is tested.
    const std::optional<DiscoveryReply> reply = parseDiscoveryReply("0A " + flag + " a m g Lab");
    QVERIFY(reply);
    QCOMPARE(reply->usesDhcp(), dhcp);
}

void TestDeviceProtocol::discoveryReply_settingsKeepTheBytesBesideTheNumbers_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<Ipv4Settings>("settings");
    using V = Ipv4Value;
    const V none{"0.0.0.0", 0};

    // The number holds the first part in its highest byte: 10, 77, 0, 5 are 0A, 4D, 00, 05 and
    // give 0x0A4D0005.
    QTest::newRow("static") << QByteArray("0A 0 10.77.0.5 255.255.255.0 10.77.0.1 Hall")
                            << Ipv4Settings{false, V{"10.77.0.5", 0x0A4D0005}, V{"255.255.255.0", 0xFFFFFF00},
                                            V{"10.77.0.1", 0x0A4D0001}};
    QTest::newRow("dhcp, no gateway") << QByteArray("0A 1 10.77.0.5 255.255.0.0 0.0.0.0 Hall")
                                      << Ipv4Settings{true, V{"10.77.0.5", 0x0A4D0005}, V{"255.255.0.0", 0xFFFF0000},
                                                      none};
    // The validator reads these as plain decimal; the device's bytes are kept.
    QTest::newRow("leading zeros") << QByteArray("0A 0 010.077.000.005 255.255.255.000 010.077.000.001 Hall")
                                   << Ipv4Settings{false, V{"010.077.000.005", 0x0A4D0005},
                                                   V{"255.255.255.000", 0xFFFFFF00}, V{"010.077.000.001", 0x0A4D0001}};
    // Parts may carry a prefix: 0x0A is 10, $10 is hexadecimal and so 16, the eight binary ones
    // after % are 255, and &1 is 1. The address therefore ends in hexadecimal 10, while its text
    // stays as sent.
    QTest::newRow("prefixed parts") << QByteArray("0A 0 0x0A.77.0.$10 255.255.%11111111.0 10.77.0.&1 Hall")
                                    << Ipv4Settings{false, V{"0x0A.77.0.$10", 0x0A4D0010},
                                                    V{"255.255.%11111111.0", 0xFFFFFF00}, V{"10.77.0.&1", 0x0A4D0001}};
    QTest::newRow("mask rules only for the mask")
        << QByteArray("0A 0 255.255.255.0 10.77.0.5 255.0.255.0 Hall")
        << Ipv4Settings{false, V{"255.255.255.0", 0xFFFFFF00}, V{"10.77.0.5", std::nullopt},
                        V{"255.0.255.0", 0xFF00FF00}};
    // Three ways to have no number: a part above 255, a mask with a gap in its one bits, and a
    // word. The texts are kept in all three.
    QTest::newRow("not dotted quads") << QByteArray("0A 0 10.77.0.256 255.0.255.0 gateway Hall")
                                      << Ipv4Settings{false, V{"10.77.0.256", std::nullopt},
                                                      V{"255.0.255.0", std::nullopt}, V{"gateway", std::nullopt}};
    // Three parts are too few and five too many, but the empty part in 10..77.0.1 is skipped, and
    // the remaining four give the same number as 10.77.0.1.
    QTest::newRow("too few and too many parts")
        << QByteArray("0A 0 10.77.5 255.255.255.0.0 10..77.0.1 Hall")
        << Ipv4Settings{false, V{"10.77.5", std::nullopt}, V{"255.255.255.0.0", std::nullopt},
                        V{"10..77.0.1", 0x0A4D0001}};
    // Bytes past ASCII are never digits, whatever character set they are read in.
    QTest::newRow("hostile bytes") << QByteArray(
        "0A 0 10.77.0.\xC3\xA9 \xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x95.255.255.0 '10.77.0.1' Hall")
                                   << Ipv4Settings{false, V{"10.77.0.\xC3\xA9", std::nullopt},
                                                   V{"\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x95.255.255.0", std::nullopt},
                                                   V{"'10.77.0.1'", std::nullopt}};
    // Latin-1's no-break space is no space to the validator.
    const QByteArray spacedMask = QByteArray("\xA0") + "255.255.255.0";
    // A tab does not separate tokens, so it stays inside the address and the validator reads past
    // it. The no-break space and the byte 7F are not skipped, and those two values have no number.
    QTest::newRow("a tab the validator skips")
        << QByteArray("0A 0 10.77.0.\t5 " + spacedMask + " 10.77.0.1\x7F Hall")
        << Ipv4Settings{false, V{"10.77.0.\t5", 0x0A4D0005}, V{spacedMask, std::nullopt},
                        V{"10.77.0.1\x7F", std::nullopt}};
}

void TestDeviceProtocol::discoveryReply_settingsKeepTheBytesBesideTheNumbers()
{
    QFETCH(QByteArray, payload);
    QFETCH(Ipv4Settings, settings);
    const std::optional<DiscoveryReply> reply = parseDiscoveryReply(payload);
    QVERIFY(reply);
    // The fields are compared one by one so that a failure names the field. The text is checked
    // even where the number is missing.
    const Ipv4Settings read = reply->settings();
    QCOMPARE(read.dhcp, settings.dhcp);
    QCOMPARE(read.address.text, settings.address.text);
    QCOMPARE(read.address.number, settings.address.number);
    QCOMPARE(read.subnetMask.text, settings.subnetMask.text);
    QCOMPARE(read.subnetMask.number, settings.subnetMask.number);
    QCOMPARE(read.gateway.text, settings.gateway.text);
    QCOMPARE(read.gateway.number, settings.gateway.number);
}

void TestDeviceProtocol::ipv6Reply_roundTrip_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<IPv6Reply>("reply");
    QTest::addColumn<bool>("canonical");

    QTest::newRow("reply") << QByteArray("0A 6 2001:db8::5 fe80::1") << IPv6Reply{"0A", {"2001:db8::5", "fe80::1"}}
                           << true;
    // A device without addresses gives an ID and an empty list, which is a valid reply.
    QTest::newRow("no address") << QByteArray("0A 6") << IPv6Reply{"0A", {}} << true;
    // Parsing accepts an ID without the code, while building adds the 6, so "0A" comes back as "0A
    // 6".
    QTest::newRow("only an ID") << QByteArray("0A") << IPv6Reply{"0A", {}} << false;
    // There is no result for failure here, unlike the other parsers: an empty payload gives an
    // empty ID, and a caller has to look at that.
    QTest::newRow("empty") << QByteArray() << IPv6Reply{} << false;
    // A 5 in place of the 6 changes nothing in the result, and building writes the 6.
    QTest::newRow("the code is not looked at") << QByteArray("0A 5 fe80::1") << IPv6Reply{"0A", {"fe80::1"}} << false;
    // The quotes keep "fe80::1 x" together, although it is no address: the parser passes tokens on
    // without judging them. The address behind the zero byte is not read.
    QTest::newRow("quotes group, a zero byte ends the text")
        << QByteArray("0A 6 'fe80::1 x' \"2001:db8::2\"\0 2001:db8::3", 43)
        << IPv6Reply{"0A", {"'fe80::1 x'", "\"2001:db8::2\""}} << false;
    QTest::newRow("CR LF separators") << QByteArray("0A\r\n6\r\nfe80::1\r\n") << IPv6Reply{"0A", {"fe80::1"}} << false;
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("\xff 6 \xfe::1 \xc3\x28") << IPv6Reply{"\xff", {"\xfe::1", "\xc3\x28"}} << true;
    QTest::newRow("address of 65 KB") << "0A 6 " + QByteArray(65000, 'a') << IPv6Reply{"0A", {QByteArray(65000, 'a')}}
                                      << true;
}

void TestDeviceProtocol::ipv6Reply_roundTrip()
{
    QFETCH(QByteArray, payload);
    QFETCH(IPv6Reply, reply);
    QFETCH(bool, canonical);

    COMPARE_MESSAGES(parseIPv6Reply(payload), reply);
    // Without a token the ID is empty, and an empty ID builds no token.
    if (!reply.id.isEmpty())
        COMPARE_MESSAGES(parseIPv6Reply(build(reply)), reply);
    // Runs for the empty ID too. What is built from it still contains the code, so it differs from
    // the empty payload.
    QCOMPARE(build(reply) == payload, canonical);
}

// The builders escape nothing: a text that is not one token (the callers refuse such IDs and addresses)
// turns into other tokens.
void TestDeviceProtocol::build_writesTextsAsTheyAre_data()
{
    QTest::addColumn<RequestCell>("request");
    QTest::addColumn<RequestCell>("parsed");

    // Gives "0A 6 6 IPv6", four tokens where the query has three.
    QTest::newRow("space in an ID") << RequestCell{IPv6Query{"0A 6"}} << RequestCell();
    // The zero byte ends the text inside the ID, so the parser sees the single token 0A and no
    // code.
    QTest::newRow("zero byte in an ID") << RequestCell{dhcpCommand(QByteArray("0A\0 5 1", 7))} << RequestCell();
    // The quote opens a run that takes in the mask and the gateway, which leaves four tokens
    // instead of six.
    QTest::newRow("quote in the address") << RequestCell{staticCommand("0A", "a'", "m", "g")} << RequestCell();
    // The space turns the gateway into two tokens, seven in all, and a static command allows no
    // extra one.
    QTest::newRow("space in the gateway") << RequestCell{staticCommand("0A", "a", "m", "g h")} << RequestCell();
}

void TestDeviceProtocol::build_writesTextsAsTheyAre()
{
    QFETCH(RequestCell, request);
    QFETCH(RequestCell, parsed);
    // The request column is filled in each row, so it can be dereferenced without a check. The
    // parsed column may be empty.
    COMPARE_MESSAGES(parseRequest(bytesOf(*request.request)), parsed.request);
}

void TestDeviceProtocol::splitTokens_followsTheTokenRules_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArrayList>("tokens");

    QTest::newRow("empty") << QByteArray() << QByteArrayList();
    // Separators at the start, at the end or in a row make no empty tokens, so an ID or address
    // read from a payload is never empty.
    QTest::newRow("only separators") << QByteArray(" \r\n  ") << QByteArrayList();
    QTest::newRow("runs of separators and CR LF") << QByteArray("  ab   cd\r\n") << QByteArrayList{"ab", "cd"};
    QTest::newRow("text ends at a zero byte")
        << QByteArray("1 2 3 4 5 6\0 7 8", 16) << QByteArrayList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("zero byte first") << QByteArray("\0a b", 4) << QByteArrayList();
    // Space, CR and LF separate; a tab does not, although other splitters treat it as white space.
    QTest::newRow("tab is a token byte") << QByteArray("a\tb c") << QByteArrayList{"a\tb", "c"};
    QTest::newRow("double quotes group and stay") << QByteArray("x \"a b\" y") << QByteArrayList{"x", "\"a b\"", "y"};
    // A quote need not stand at the start of a token. The run covers "c d", and after it closes
    // the token goes on with "ef" until the next space.
    QTest::newRow("run starts mid-token and the token goes on")
        << QByteArray("ab'c d'ef g") << QByteArrayList{"ab'c d'ef", "g"};
    QTest::newRow("unclosed apostrophe lasts to the end")
        << QByteArray("1 0 a m g printer's room\r\n") << QByteArrayList{"1", "0", "a", "m", "g", "printer's room\r\n"};
    // Only the kind of quote that opened a run closes it, so the apostrophe in "it's" neither ends
    // this run nor starts another.
    QTest::newRow("other quote inside a run is ordinary")
        << QByteArray("\"it's here\" x") << QByteArrayList{"\"it's here\"", "x"};
    // The second quote closes the run and the third opens the next at once. No separator lies
    // between them, so it stays one token up to the space before c.
    QTest::newRow("doubled quote keeps the run open")
        << QByteArray("\"a\"\" b\" c") << QByteArrayList{"\"a\"\" b\"", "c"};
    QTest::newRow("high bytes and control bytes are ordinary")
        << QByteArray("\x80\xff \x01") << QByteArrayList{"\x80\xff", "\x01"};
}

void TestDeviceProtocol::splitTokens_followsTheTokenRules()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArrayList, tokens);
    QCOMPARE(splitTokens(payload), tokens);
}

void TestDeviceProtocol::sameId_comparesHexadecimalIdsByValue_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("letter case") << QByteArray("00a1b2") << QByteArray("00A1B2") << true;
    QTest::newRow("different length") << QByteArray("00A1B2") << QByteArray("00A1B20") << false;
    QTest::newRow("leading zero") << QByteArray("0A") << QByteArray("A") << true;
    QTest::newRow("leading zeros and letter case") << QByteArray("0a0a0a") << QByteArray("000A0A0A") << true;
    QTest::newRow("zero") << QByteArray("0") << QByteArray("0000") << true;
    // Leading zeros are dropped, but the value itself still counts: 0 equals 0000 and differs from
    // 01.
    QTest::newRow("zero is not one") << QByteArray("00") << QByteArray("01") << false;
    QTest::newRow("trailing zero counts") << QByteArray("A") << QByteArray("A0") << false;
    // These IDs have 19 significant digits, more than a 64-bit number holds, so the comparison
    // cannot go by way of an integer.
    QTest::newRow("beyond 64 bits") << QByteArray("00123456789abcdef0123") << QByteArray("123456789ABCDEF0123") << true;
    QTest::newRow("beyond 64 bits, one digit apart")
        << QByteArray("123456789ABCDEF0123") << QByteArray("123456789ABCDEF0124") << false;
    // The first is 2 to the 64th plus 1. Cut to 64 bits it would be 1 and wrongly equal to the
    // second.
    QTest::newRow("beyond 64 bits is not its low 64 bits")
        << QByteArray("10000000000000001") << QByteArray("0000000000000001") << false;
    // A sign makes the text something other than hexadecimal digits. It is then compared as text,
    // and "+A" is longer than "A".
    QTest::newRow("a sign is no digit") << QByteArray("+A") << QByteArray("A") << false;
    QTest::newRow("a prefix is no digit") << QByteArray("0xA") << QByteArray("A") << false;
    // G is not a hexadecimal digit, so the zero is kept and the two differ. The next row shows
    // that letter case is ignored even for such IDs.
    QTest::newRow("not hexadecimal: leading zero counts") << QByteArray("0G") << QByteArray("G") << false;
    QTest::newRow("not hexadecimal: letter case") << QByteArray("00g1") << QByteArray("00G1") << true;
    QTest::newRow("not hexadecimal against its digits") << QByteArray("A ") << QByteArray("A") << false;
    QTest::newRow("Latin-1 letters do not fold") << QByteArray("\xe4") << QByteArray("\xc4") << false;
    // The two characters differ in the same single bit as an upper and a lower case letter.
    // Folding case by that bit alone would make them equal, as it would in the next row and for
    // the bytes e4 and c4.
    QTest::newRow("@ is not `") << QByteArray("@") << QByteArray("`") << false;
    QTest::newRow("[ is not {") << QByteArray("[") << QByteArray("{") << false;
    QTest::newRow("first and last letter") << QByteArray("az") << QByteArray("AZ") << true;
    QTest::newRow("bytes from 0x80 as they are") << QByteArray("\xc1\xe1") << QByteArray("\xe1\xc1") << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << true;
    // Dropping the zeros of "0" must not leave an empty key, or an empty ID would match a device
    // whose ID is zero.
    QTest::newRow("empty is not zero") << QByteArray() << QByteArray("0") << false;
}

void TestDeviceProtocol::sameId_comparesHexadecimalIdsByValue()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(sameId(a, b), same);
    QCOMPARE(sameId(b, a), same);
    // Equal keys and sameId must always agree, since a lookup by key replaces a comparison by
    // pairs.
    QCOMPARE(idKey(a) == idKey(b), same);
    // A key is an ID of the same value: looking one up by it finds the same record.
    QCOMPARE(idKey(idKey(a)), idKey(a));
}

void TestDeviceProtocol::serialNumber_isIdPlusOffsetInUpperHex_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("serial");

    // The offset is hexadecimal 1000000, so the shortest ID already gives seven digits.
    QTest::newRow("0") << QByteArray("0") << QByteArray("1000000");
    QTest::newRow("1A2B3") << QByteArray("1A2B3") << QByteArray("101A2B3");
    QTest::newRow("00a1b2") << QByteArray("00a1b2") << QByteArray("100A1B2");
    QTest::newRow("ffffff") << QByteArray("ffffff") << QByteArray("1FFFFFF");
    QTest::newRow("F000000") << QByteArray("F000000") << QByteArray("10000000");
    // The sum is kept to 32 bits: FFFFFFFF plus 1000000 leaves FFFFFF, which is padded to seven
    // digits with a leading zero.
    QTest::newRow("FFFFFFFF wraps") << QByteArray("FFFFFFFF") << QByteArray("0FFFFFF");
    QTest::newRow("FF000000 wraps to zero") << QByteArray("FF000000") << QByteArray("0000000");
    QTest::newRow("000000000001") << QByteArray("000000000001") << QByteArray("1000001");
    // 254 bytes are still accepted, whatever part of them is zeros. One byte more is refused, as
    // the rejected IDs below show.
    QTest::newRow("254 bytes of leading zeros") << QByteArray(253, '0') + "1" << QByteArray("1000001");
}

void TestDeviceProtocol::serialNumber_isIdPlusOffsetInUpperHex()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, serial);
    // The result is optional, so the expected text is wrapped to compare value and presence in one
    // step.
    QCOMPARE(serialNumberFromId(id), std::optional<QByteArray>(serial));
}

void TestDeviceProtocol::serialNumber_rejectsInvalidIds_data()
{
    QTest::addColumn<QByteArray>("id");

    QTest::newRow("letter outside hex") << QByteArray("12G4");
    // More than 32 bits, so it is refused and does not wrap. Wrapping happens when the offset is
    // added, not when the ID is read.
    QTest::newRow("nine significant digits") << QByteArray("123456789");
    QTest::newRow("255 bytes") << QByteArray(254, '0') + "1";
    // Number parsers often accept a sign or a 0x prefix. Here each byte has to be a digit, so both
    // are refused, as are quotes.
    QTest::newRow("sign") << QByteArray("-1");
    QTest::newRow("prefix") << QByteArray("0x1");
    QTest::newRow("quoted") << QByteArray("\"1\"");
    QTest::newRow("empty") << QByteArray();
}

void TestDeviceProtocol::serialNumber_rejectsInvalidIds()
{
    QFETCH(QByteArray, id);
    QCOMPARE(serialNumberFromId(id), std::nullopt);
}

// The functions tested here need no application object or event loop, so none is created.
QTEST_APPLESS_MAIN(TestDeviceProtocol)
#include "tst_deviceprotocol.moc"
