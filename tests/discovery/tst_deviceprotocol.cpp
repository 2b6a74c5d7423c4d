/*
 * Pins the byte-level rules of the device protocol: the exact messages sent, the splitting of a
 * payload into tokens, the comparison of IDs and the serial number derived from an ID. Each rule
 * has a table of rows and a test function that QTest runs once per row, pairing the two by the
 * _data suffix. The rows share no state, so a new case can be added anywhere in its table.
 */
#include "deviceprotocol.h"
#include "serialnumber.h"

#include <QTest>

using namespace DeviceProtocol;

class TestDeviceProtocol : public QObject
{
    Q_OBJECT

private slots:
    void outgoingMessages_haveExactBytes_data();
    void outgoingMessages_haveExactBytes();
    void splitTokens_followsTheTokenRules_data();
    void splitTokens_followsTheTokenRules();
    void sameId_foldsAsciiLettersOnly_data();
    void sameId_foldsAsciiLettersOnly();
    void serialNumber_isIdPlusOffsetInUpperHex_data();
    void serialNumber_isIdPlusOffsetInUpperHex();
    void serialNumber_rejectsInvalidIds_data();
    void serialNumber_rejectsInvalidIds();
};

void TestDeviceProtocol::outgoingMessages_haveExactBytes_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("discovery request") << discoveryRequest() << QByteArray::fromHex("30203120");
    // The query carries no closing zero byte, while the two command messages below do.
    QTest::newRow("IPv6 query") << ipv6Query("00A1B2") << QByteArray("00A1B2 6 IPv6");
    QTest::newRow("IPv6 query keeps lower case") << ipv6Query("00a1b2") << QByteArray("00a1b2 6 IPv6");
    // The explicit length of 50 keeps the zero byte: 49 characters and the terminator. Without a
    // length the expected bytes would stop before the zero.
    QTest::newRow("static command") << staticIPv4Command("00A1B2", "192.168.1.50", "255.255.255.0", "192.168.1.1")
                                    << QByteArray("00A1B2 5 0 192.168.1.50 255.255.255.0 192.168.1.1\0", 50);
    QTest::newRow("DHCP command") << dhcpCommand("00A1B2") << QByteArray("00A1B2 5 1\0", 11);
    // The ID is neither checked nor altered when a command is built: a space and a byte that is
    // not UTF-8 go out as given.
    QTest::newRow("texts go unchanged") << dhcpCommand("a b\xff") << QByteArray("a b\xff 5 1\0", 9);
}

void TestDeviceProtocol::outgoingMessages_haveExactBytes()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, bytes);
    QCOMPARE(message.toHex(' '), bytes.toHex(' '));
}

void TestDeviceProtocol::splitTokens_followsTheTokenRules_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArrayList>("tokens");

    QTest::newRow("empty") << QByteArray() << QByteArrayList();
    QTest::newRow("only separators") << QByteArray(" \r\n  ") << QByteArrayList();
    QTest::newRow("runs of separators and CR LF") << QByteArray("  ab   cd\r\n") << QByteArrayList{"ab", "cd"};
    // The length of 16 makes the payload run past the zero byte, so the row shows that 7 and 8 are
    // dropped.
    QTest::newRow("text ends at a zero byte")
        << QByteArray("1 2 3 4 5 6\0 7 8", 16) << QByteArrayList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("zero byte first") << QByteArray("\0a b", 4) << QByteArrayList();
    QTest::newRow("tab is a token byte") << QByteArray("a\tb c") << QByteArrayList{"a\tb", "c"};
    QTest::newRow("double quotes group and stay") << QByteArray("x \"a b\" y") << QByteArrayList{"x", "\"a b\"", "y"};
    // A quote need not start a token: the run keeps the space between c and d, and ef still
    // belongs to the token, which ends at the next separator.
    QTest::newRow("run starts mid-token and the token goes on")
        << QByteArray("ab'c d'ef g") << QByteArrayList{"ab'c d'ef", "g"};
    // With no closing apostrophe the separators lose their effect, so even the final CR LF stays
    // in the sixth token.
    QTest::newRow("unclosed apostrophe lasts to the end")
        << QByteArray("1 0 a m g printer's room\r\n") << QByteArrayList{"1", "0", "a", "m", "g", "printer's room\r\n"};
    QTest::newRow("other quote inside a run is ordinary")
        << QByteArray("\"it's here\" x") << QByteArrayList{"\"it's here\"", "x"};
    // No separator stands outside the quotes before the last one, so the text stays one token,
    // with its quotes unchanged.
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

void TestDeviceProtocol::sameId_foldsAsciiLettersOnly_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("letter case") << QByteArray("00a1b2") << QByteArray("00A1B2") << true;
    QTest::newRow("different length") << QByteArray("00A1B2") << QByteArray("00A1B20") << false;
    QTest::newRow("leading zero counts") << QByteArray("0A") << QByteArray("A") << false;
    QTest::newRow("Latin-1 letters do not fold") << QByteArray("\xe4") << QByteArray("\xc4") << false;
    // The two characters are 0x40 and 0x60, which differ by 0x20 just as A and a do, so folding by
    // that bit without a range check would match them. The next row does the same just past Z.
    QTest::newRow("@ is not `") << QByteArray("@") << QByteArray("`") << false;
    QTest::newRow("[ is not {") << QByteArray("[") << QByteArray("{") << false;
    QTest::newRow("first and last letter") << QByteArray("az") << QByteArray("AZ") << true;
    QTest::newRow("bytes from 0x80 as they are") << QByteArray("\xc1\xe1") << QByteArray("\xe1\xc1") << false;
}

void TestDeviceProtocol::sameId_foldsAsciiLettersOnly()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(sameId(a, b), same);
    // foldedId() must agree with sameId() on every row, because readSettingsFile() finds repeated
    // IDs by their folded form.
    QCOMPARE(foldedId(a) == foldedId(b), same);
}

void TestDeviceProtocol::serialNumber_isIdPlusOffsetInUpperHex_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("serial");

    QTest::newRow("0") << QByteArray("0") << QByteArray("1000000");
    QTest::newRow("1A2B3") << QByteArray("1A2B3") << QByteArray("101A2B3");
    QTest::newRow("00a1b2") << QByteArray("00a1b2") << QByteArray("100A1B2");
    QTest::newRow("ffffff") << QByteArray("ffffff") << QByteArray("1FFFFFF");
    QTest::newRow("F000000") << QByteArray("F000000") << QByteArray("10000000");
    // The sum is kept to 32 bits: FFFFFFFF + 1000000 is 100FFFFFF, of which 00FFFFFF remains,
    // written with at least seven digits as 0FFFFFF.
    QTest::newRow("FFFFFFFF wraps") << QByteArray("FFFFFFFF") << QByteArray("0FFFFFF");
    QTest::newRow("FF000000 wraps to zero") << QByteArray("FF000000") << QByteArray("0000000");
    // Leading zeros do not count as significant digits, but the total length is limited too: 254
    // bytes pass in the next row, and 255 are refused in the table of invalid IDs.
    QTest::newRow("000000000001") << QByteArray("000000000001") << QByteArray("1000001");
    QTest::newRow("254 bytes of leading zeros") << QByteArray(253, '0') + "1" << QByteArray("1000001");
}

void TestDeviceProtocol::serialNumber_isIdPlusOffsetInUpperHex()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, serial);
    QCOMPARE(serialNumberFromId(id), std::optional<QByteArray>(serial));
}

void TestDeviceProtocol::serialNumber_rejectsInvalidIds_data()
{
    QTest::addColumn<QByteArray>("id");

    QTest::newRow("letter outside hex") << QByteArray("12G4");
    QTest::newRow("nine significant digits") << QByteArray("123456789");
    QTest::newRow("255 bytes") << QByteArray(254, '0') + "1";
    QTest::newRow("sign") << QByteArray("-1");
    QTest::newRow("prefix") << QByteArray("0x1");
    // splitTokens() leaves quotes in place, so a quoted ID in a reply arrives with them and has to
    // be refused here.
    QTest::newRow("quoted") << QByteArray("\"1\"");
    QTest::newRow("empty") << QByteArray();
}

void TestDeviceProtocol::serialNumber_rejectsInvalidIds()
{
    QFETCH(QByteArray, id);
    QCOMPARE(serialNumberFromId(id), std::nullopt);
}

QTEST_APPLESS_MAIN(TestDeviceProtocol)
#include "tst_deviceprotocol.moc"
