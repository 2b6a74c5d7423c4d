/*
 * Table-driven checks of how text becomes a host address and which addresses count as a device's
 * own. Each test takes rows of text and address family, hands them to numericAddress and compares
 * the outcome with the row. One table lists spellings that must parse, one lists those that must
 * give an empty optional, and the third takes text that parses and checks isDeviceUnicast on the
 * result. webProbeTarget gets the same text and must agree with that classification, so a change
 * to either function shows here.
 */
#include "numericaddress.h"

#include <QTest>

using Family = QAbstractSocket::NetworkLayerProtocol;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row of that
// table. Columns are matched by name and type at run time, so a renamed or retyped column has to
// change in addColumn, in the rows and in QFETCH together.
class TestNumericAddress : public QObject
{
    Q_OBJECT

private slots:
    void acceptsPlainNumericText_data();
    void acceptsPlainNumericText();
    void rejectsEverythingElse_data();
    void rejectsEverythingElse();
    void deviceUnicast_isWhatADeviceOnTheLanCanHold_data();
    void deviceUnicast_isWhatADeviceOnTheLanCanHold();
};

void TestNumericAddress::acceptsPlainNumericText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Family>("family");
    QTest::addColumn<QHostAddress>("expected");

    QTest::newRow("IPv4 loopback") << QByteArray("127.0.0.1") << QAbstractSocket::IPv4Protocol
                                   << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("IPv4 zero parts") << QByteArray("10.0.0.0") << QAbstractSocket::IPv4Protocol
                                     << QHostAddress(0x0a000000u);
    // Valid as text although the device table expects false for the same address: parsing and
    // classification are separate questions.
    QTest::newRow("IPv4 top") << QByteArray("255.255.255.254") << QAbstractSocket::IPv4Protocol
                              << QHostAddress(0xfffffffeu);
    QTest::newRow("IPv6 loopback") << QByteArray("::1") << QAbstractSocket::IPv6Protocol
                                   << QHostAddress(QHostAddress::LocalHostIPv6);
    QTest::newRow("IPv6 link-local") << QByteArray("fe80::1") << QAbstractSocket::IPv6Protocol
                                     << QHostAddress(QStringLiteral("fe80::1"));
    QTest::newRow("IPv6 full form") << QByteArray("2001:0DB8:0000:0000:0000:0000:0000:0001")
                                    << QAbstractSocket::IPv6Protocol << QHostAddress(QStringLiteral("2001:db8::1"));
    // Stays an IPv6 address: the family check would fail if the result were turned into plain
    // 127.0.0.2.
    QTest::newRow("IPv6 mapped IPv4") << QByteArray("::ffff:127.0.0.2") << QAbstractSocket::IPv6Protocol
                                      << QHostAddress(QStringLiteral("::ffff:127.0.0.2"));
}

void TestNumericAddress::acceptsPlainNumericText()
{
    QFETCH(QByteArray, text);
    QFETCH(Family, family);
    QFETCH(QHostAddress, expected);

    const std::optional<QHostAddress> address = numericAddress(text, family);
    QVERIFY(address.has_value());
    QCOMPARE(*address, expected);
    QCOMPARE(address->protocol(), family);
    QVERIFY(address->scopeId().isEmpty());
}

void TestNumericAddress::rejectsEverythingElse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Family>("family");

    const Family v4 = QAbstractSocket::IPv4Protocol;
    const Family v6 = QAbstractSocket::IPv6Protocol;
    QTest::newRow("host name localhost, IPv4") << QByteArray("localhost") << v4;
    QTest::newRow("host name localhost, IPv6") << QByteArray("localhost") << v6;
    QTest::newRow("host name example.com") << QByteArray("example.com") << v4;
    QTest::newRow("user info before host") << QByteArray("1.2.3.4@host") << v4;
    QTest::newRow("bracket and path") << QByteArray("x]/y") << v6;
    QTest::newRow("empty, IPv4") << QByteArray("") << v4;
    QTest::newRow("empty, IPv6") << QByteArray("") << v6;
    QTest::newRow("short IPv4 form") << QByteArray("127.1") << v4;
    QTest::newRow("IPv4 with port") << QByteArray("1.2.3.4:80") << v4;
    QTest::newRow("IPv6 in brackets") << QByteArray("[::1]") << v6;
    QTest::newRow("IPv6 with scope id") << QByteArray("fe80::1%eth0") << v6;
    QTest::newRow("IPv6 text for IPv4") << QByteArray("::1") << v4;
    QTest::newRow("IPv4 text for IPv6") << QByteArray("127.0.0.1") << v6;
    QTest::newRow("leading zeros") << QByteArray("192.168.001.010") << v4;
    QTest::newRow("hexadecimal part") << QByteArray("0x7f.0.0.1") << v4;
    QTest::newRow("part above 255") << QByteArray("256.1.1.1") << v4;
    QTest::newRow("five parts") << QByteArray("1.2.3.4.5") << v4;
    QTest::newRow("trailing space, IPv4") << QByteArray("127.0.0.1 ") << v4;
    QTest::newRow("leading space, IPv4") << QByteArray(" 127.0.0.1") << v4;
    QTest::newRow("trailing space, IPv6") << QByteArray("::1 ") << v6;
    QTest::newRow("zero byte inside, IPv4") << QByteArray("127.0.0.1\0.evil", 15) << v4;
    QTest::newRow("zero byte inside, IPv6") << QByteArray("::1\0evil", 8) << v6;
    QTest::newRow("trailing zero byte") << QByteArray("127.0.0.1\0", 10) << v4;
    QTest::newRow("two double colons") << QByteArray("fe80::1::2") << v6;
    // The text is good by itself; the family names no single protocol, so the caller has to choose
    // IPv4 or IPv6.
    QTest::newRow("any family") << QByteArray("127.0.0.1") << QAbstractSocket::AnyIPProtocol;
}

void TestNumericAddress::rejectsEverythingElse()
{
    QFETCH(QByteArray, text);
    QFETCH(Family, family);

    const std::optional<QHostAddress> address = numericAddress(text, family);
    // On failure the message names the address that was parsed. The conditional keeps it from
    // dereferencing an empty optional, which is the passing case.
    QVERIFY2(!address, qPrintable(address ? address->toString() : QString()));
}

void TestNumericAddress::deviceUnicast_isWhatADeviceOnTheLanCanHold_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Family>("family");
    QTest::addColumn<bool>("deviceUnicast");

    const Family v4 = QAbstractSocket::IPv4Protocol;
    const Family v6 = QAbstractSocket::IPv6Protocol;
    QTest::newRow("private IPv4") << QByteArray("192.168.1.50") << v4 << true;
    QTest::newRow("lowest unicast IPv4") << QByteArray("1.0.0.0") << v4 << true;
    QTest::newRow("just below loopback") << QByteArray("126.255.255.255") << v4 << true;
    QTest::newRow("just above loopback") << QByteArray("128.0.0.0") << v4 << true;
    QTest::newRow("highest unicast IPv4") << QByteArray("223.255.255.255") << v4 << true;
    QTest::newRow("IPv4 link-local") << QByteArray("169.254.10.20") << v4 << true;
    QTest::newRow("IPv4 loopback") << QByteArray("127.0.0.1") << v4 << false;
    QTest::newRow("IPv4 loopback, last") << QByteArray("127.255.255.255") << v4 << false;
    QTest::newRow("IPv4 unspecified") << QByteArray("0.0.0.0") << v4 << false;
    QTest::newRow("IPv4 this network") << QByteArray("0.0.0.5") << v4 << false;
    QTest::newRow("IPv4 multicast") << QByteArray("224.0.0.1") << v4 << false;
    QTest::newRow("IPv4 multicast, last") << QByteArray("239.255.255.255") << v4 << false;
    QTest::newRow("IPv4 reserved") << QByteArray("240.0.0.0") << v4 << false;
    QTest::newRow("IPv4 broadcast") << QByteArray("255.255.255.255") << v4 << false;
    QTest::newRow("global IPv6") << QByteArray("2001:db8::1") << v6 << true;
    QTest::newRow("unique local IPv6") << QByteArray("fd00::5") << v6 << true;
    QTest::newRow("IPv6 link-local") << QByteArray("fe80::1") << v6 << true;
    // The last address before ff00::, where multicast begins, so the first byte has to be exactly
    // 0xff to be turned down.
    QTest::newRow("just below multicast") << QByteArray("feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff") << v6 << true;
    QTest::newRow("::2") << QByteArray("::2") << v6 << true;
    QTest::newRow("mapped private IPv4") << QByteArray("::ffff:192.168.1.50") << v6 << true;
    QTest::newRow("IPv6 loopback") << QByteArray("::1") << v6 << false;
    QTest::newRow("IPv6 unspecified") << QByteArray("::") << v6 << false;
    QTest::newRow("IPv6 multicast") << QByteArray("ff02::1") << v6 << false;
    QTest::newRow("IPv6 multicast, last") << QByteArray("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff") << v6 << false;
    QTest::newRow("mapped loopback") << QByteArray("::ffff:127.0.0.1") << v6 << false;
    QTest::newRow("mapped loopback, other host") << QByteArray("::ffff:127.9.8.7") << v6 << false;
    QTest::newRow("mapped unspecified") << QByteArray("::ffff:0.0.0.0") << v6 << false;
    QTest::newRow("mapped multicast") << QByteArray("::ffff:239.1.2.3") << v6 << false;
    QTest::newRow("mapped broadcast") << QByteArray("::ffff:255.255.255.255") << v6 << false;
    QTest::newRow("IPv4 this network, last") << QByteArray("0.255.255.255") << v4 << false;
    QTest::newRow("IPv4 reserved, just below broadcast") << QByteArray("255.255.255.254") << v4 << false;
    QTest::newRow("IPv4 reserved, other") << QByteArray("250.1.2.3") << v4 << false;
    QTest::newRow("IPv4 private, just below multicast") << QByteArray("223.0.0.1") << v4 << true;
    QTest::newRow("mapped reserved") << QByteArray("::ffff:240.0.0.1") << v6 << false;
    QTest::newRow("mapped this network") << QByteArray("::ffff:0.1.2.3") << v6 << false;
    QTest::newRow("IPv4-compatible form is IPv6") << QByteArray("::127.0.0.1") << v6 << true;
    QTest::newRow("::ffff alone is IPv6") << QByteArray("::ffff") << v6 << true;
    QTest::newRow("NAT64 prefix") << QByteArray("64:ff9b::7f00:1") << v6 << true;
    QTest::newRow("site-local IPv6") << QByteArray("fec0::1") << v6 << true;
    QTest::newRow("just above unspecified and loopback") << QByteArray("::1:0") << v6 << true;
    QTest::newRow("IPv6 multicast, first") << QByteArray("ff00::") << v6 << false;
}

void TestNumericAddress::deviceUnicast_isWhatADeviceOnTheLanCanHold()
{
    QFETCH(QByteArray, text);
    QFETCH(Family, family);
    QFETCH(bool, deviceUnicast);

    const std::optional<QHostAddress> address = numericAddress(text, family);
    // Rows expected to be false must parse too, so a false below comes from the classification and
    // not from bad text.
    QVERIFY(address);
    QCOMPARE(isDeviceUnicast(*address), deviceUnicast);
    QCOMPARE(webProbeTarget(text, family).has_value(), deviceUnicast);
}

// The functions under test run without an application object or event loop. The moc include
// follows because a Q_OBJECT class defined in a .cpp file needs its generated code compiled
// together with it.
QTEST_APPLESS_MAIN(TestNumericAddress)
#include "tst_numericaddress.moc"
