/*
 * Checks the list that discovery replies are gathered in: which replies become a device, which are
 * refused, and which are noted on a device already listed. A reply goes through addFromReply,
 * whose result holds an outcome and, in some cases, a pointer to the record. IDs are compared by
 * value, so a second reply with a listed ID never makes a second entry: it is a duplicate, or a
 * twin kept in the record of the first. Each test fills its own list, and the order of the replies
 * matters because the first one wins. The last test adds a fake neighbour table that writes down
 * what it was asked.
 */
#include "devicelist.h"
#include "fakeneighbourlookup.h"

#include <QTest>

using Outcome = DeviceList::Outcome;

class TestDeviceList : public QObject
{
    Q_OBJECT

private slots:
    void addFromReply_readsTheFields_data();
    void addFromReply_readsTheFields();
    void addFromReply_leavesTheListAlone_data();
    void addFromReply_leavesTheListAlone();
    void duplicates_keepTheFirstReply();
    void repliesOfOneId_areOneDeviceOrItsTwins();
    void clear_emptiesTheList();
    void macAddresses_areThoseTheTableHoldsForEachSource();
};

void TestDeviceList::addFromReply_readsTheFields_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("dhcp");

    QTest::newRow("six tokens") << QByteArray("00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1 Hall") << QByteArray("Hall")
                                << true;
    // The name is put together from the tokens after the fifth. Server, room and 2 are separated
    // here by several spaces and a CR LF, and come out with one space between them.
    QTest::newRow("name joined by single spaces")
        << QByteArray("00a1b2 0 10.0.0.5 255.0.0.0 10.0.0.1   Server \r\n room  2 ") << QByteArray("Server room 2")
        << false;
    QTest::newRow("DHCP only for a lone 1")
        << QByteArray("00a1b2 01 10.0.0.5 255.0.0.0 10.0.0.1 x") << QByteArray("x") << false;
    // The quotes hold the name together as one token, so its two inner spaces survive where the
    // row above loses them.
    QTest::newRow("quoted name keeps its quotes")
        << QByteArray("00a1b2 yes 10.0.0.5 255.0.0.0 10.0.0.1 \"Lab  A\"") << QByteArray("\"Lab  A\"") << false;
}

void TestDeviceList::addFromReply_readsTheFields()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, name);
    QFETCH(bool, dhcp);

    DeviceList devices;
    const DeviceList::ReplyResult result = devices.addFromReply(reply);
    QCOMPARE(result.outcome, Outcome::Added);
    QCOMPARE(devices.size(), 1);
    const TKorvelDevice *device = devices.at(0);
    // The result points at the listed record itself, not at a copy of it.
    QCOMPARE(result.device, device);
    QCOMPARE(device->ID, QByteArray("00a1b2"));
    // The serial is the ID plus hexadecimal 1000000, in upper case: 00a1b2 becomes 100A1B2. The ID
    // beside it keeps the letter case in which it was sent.
    QCOMPARE(device->Serial, QByteArray("100A1B2"));
    QCOMPARE(device->DHCP, dhcp);
    QCOMPARE(device->IPv4Address, QByteArray("10.0.0.5"));
    QCOMPARE(device->IPv4SubnetMask, QByteArray("255.0.0.0"));
    QCOMPARE(device->IPv4Gateway, QByteArray("10.0.0.1"));
    QCOMPARE(device->Name, name);
    QVERIFY(device->IPv6Addresses.isEmpty());
    QVERIFY(device->IPv6WebAddress.isEmpty());
}

void TestDeviceList::addFromReply_leavesTheListAlone_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("five tokens") << QByteArray("00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1") << Outcome::TooFewTokens;
    QTest::newRow("apostrophe swallows the fields")
        << QByteArray("00a1b2 1 10.0.0.5 it's 10.0.0.1 name") << Outcome::TooFewTokens;
    QTest::newRow("invalid hexadecimal ID") << QByteArray("12G4 1 10.0.0.5 255.0.0.0 10.0.0.1 x") << Outcome::InvalidId;
    // Nine significant digits do not fit in 32 bits. The last row has thirteen digits and passes
    // this check, because leading zeros do not count.
    QTest::newRow("nine significant digits")
        << QByteArray("123456789 1 10.0.0.5 255.0.0.0 10.0.0.1 x") << Outcome::InvalidId;
    QTest::newRow("listed ID in other case: a twin")
        << QByteArray("00A1B2 0 1.1.1.1 255.0.0.0 1.1.1.2 y") << Outcome::Twin;
    QTest::newRow("listed ID without its leading zeros: a twin")
        << QByteArray("a1b2 0 1.1.1.1 255.0.0.0 1.1.1.2 y") << Outcome::Twin;
    QTest::newRow("listed ID with more leading zeros, other case: a twin")
        << QByteArray("000000000A1B2 0 1.1.1.1 255.0.0.0 1.1.1.2 y") << Outcome::Twin;
}

void TestDeviceList::addFromReply_leavesTheListAlone()
{
    QFETCH(QByteArray, reply);
    QFETCH(Outcome, outcome);

    DeviceList devices;
    // This reply is what the twin rows meet: its ID has the value A1B2, and each of them writes
    // the same value in another way.
    devices.addFromReply("00a1b2 1 10.0.0.5 255.0.0.0 10.0.0.1 first");
    const DeviceList::ReplyResult result = devices.addFromReply(reply);
    QCOMPARE(result.outcome, outcome);
    // None of these outcomes gives a record back, not even a twin, although a twin belongs to a
    // listed device.
    QCOMPARE(result.device, nullptr);
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.at(0)->Name, QByteArray("first"));
}

void TestDeviceList::duplicates_keepTheFirstReply()
{
    DeviceList devices;
    devices.addFromReply("0A 1 10.0.0.5 255.0.0.0 10.0.0.1 one");
    devices.addFromReply("0B 1 10.0.0.6 255.0.0.0 10.0.0.1 two");
    // The ID 0a has the value of 0A, so the list keeps two entries and the address from the first
    // reply, 10.0.0.5.
    devices.addFromReply("0a 0 9.9.9.9 255.0.0.0 9.9.9.1 again");
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.findById("0A")->IPv4Address, QByteArray("10.0.0.5"));
    QCOMPARE(devices.findById("0b"), devices.at(1));
    // By value: leading zeros do not count, trailing ones do.
    QCOMPARE(devices.findById("A"), devices.at(0));
    QCOMPARE(devices.findById("000b"), devices.at(1));
    QCOMPARE(devices.findById("A0"), nullptr);
}

void TestDeviceList::clear_emptiesTheList()
{
    DeviceList devices;
    devices.addFromReply("0A 1 10.0.0.5 255.0.0.0 10.0.0.1 one");
    devices.clear();
    QCOMPARE(devices.size(), 0);
    // The same reply must count as new again. If clear left the ID known, the outcome would be
    // Duplicate or Twin instead of Added.
    QCOMPARE(devices.addFromReply("0A 1 10.0.0.5 255.0.0.0 10.0.0.1 one").outcome, Outcome::Added);
}

void TestDeviceList::repliesOfOneId_areOneDeviceOrItsTwins()
{
    const QHostAddress device(QStringLiteral("10.77.0.40")), other(QStringLiteral("10.77.0.41"));
    const LinkInterface eth0{2, QStringLiteral("eth0")}, wlan0{3, QStringLiteral("wlan0")};
    DeviceList list;
    const QByteArray reply = "0D0D0D 0 10.77.0.40 255.255.255.0 10.77.0.1 Hall";
    // The record is used through the rest of the test: the later replies must change this one and
    // add no other.
    TKorvelDevice *record = list.addFromReply(reply, {device, eth0}).device;
    QVERIFY(record);
    QCOMPARE(record->source, device);
    QCOMPARE(record->reported.address.text, QByteArray("10.77.0.40"));

    // The same device heard on a second interface of the workstation, and again on the first: the
    // record comes back only when it changed.
    const DeviceList::ReplyResult onWlan0 = list.addFromReply(reply, {device, wlan0});
    QCOMPARE(onWlan0.outcome, Outcome::Duplicate);
    // The reply added wlan0 to the interfaces, so the record comes back. The next reply brings
    // nothing new and gets a null pointer, which a caller has to expect with Duplicate.
    QCOMPARE(onWlan0.device, record);
    const DeviceList::ReplyResult againOnEth0 = list.addFromReply(reply, {device, eth0});
    QCOMPARE(againOnEth0.outcome, Outcome::Duplicate);
    QCOMPARE(againOnEth0.device, nullptr);
    QCOMPARE(record->interfaces, (QList<LinkInterface>{eth0, wlan0}));
    QVERIFY(record->twins.isEmpty());

    // Another source with the ID, and the ID in other letter case from the device's own address.
    QCOMPARE(list.addFromReply("0D0D0D 0 10.77.0.41 255.255.255.0 10.77.0.1 Other", {other, eth0}).outcome,
             Outcome::Twin);
    QCOMPARE(list.addFromReply("0d0d0d 0 10.77.0.41 255.255.255.0 10.77.0.1 Other", {device, wlan0}).outcome,
             Outcome::Twin);
    // Repeats the first of these three replies. Source and ID are already among the twins, so the
    // outcome is Twin again but the count stays at two.
    QCOMPARE(list.addFromReply("0D0D0D 0 10.77.0.41 255.255.255.0 10.77.0.1 Other", {other, eth0}).outcome,
             Outcome::Twin);
    QCOMPARE(list.size(), 1);
    QCOMPARE(record->twins.size(), 2);
    QCOMPARE(record->twins[0].source, other);
    QCOMPARE(record->twins[0].link, eth0);
    // Twins are told apart by the source together with the ID as it was written. This one came
    // from the device's own address, so only the letter case makes it a twin.
    QCOMPARE(record->twins[1].id, QByteArray("0d0d0d"));
    QCOMPARE(record->interfaces.size(), 2);
    QCOMPARE(record->Name, QByteArray("Hall"));

    // The ID without its leading zeros, from the device's own address: the same ID, so a twin, kept as sent.
    QCOMPARE(list.addFromReply("D0D0D 0 10.77.0.42 255.255.255.0 10.77.0.1 Short", {device, eth0}).outcome,
             Outcome::Twin);
    QCOMPARE(list.size(), 1);
    QCOMPARE(record->twins.size(), 3);
    QCOMPARE(record->twins[2].id, QByteArray("D0D0D"));
    QCOMPARE(record->twins[2].source, device);

    for (quint32 host = 1; host <= DeviceList::MaxTwins + 10; ++host)
        list.addFromReply(reply, {QHostAddress(0x0A4E0000 + host), eth0});
    QCOMPARE(record->twins.size(), DeviceList::MaxTwins);
}

// Twins at one address share its entry; those at another have their own; a source the table does not hold
// (a device out of reach that never asked for the workstation's address) has none.
void TestDeviceList::macAddresses_areThoseTheTableHoldsForEachSource()
{
    const QByteArray deviceMac = QByteArray::fromHex("00000c0a0b0c"), twinMac = QByteArray::fromHex("02005e005329");
    // Keys are an address, with "%" and an interface index where the entry is for one link. The
    // table is declared before the list that gets its address, so it outlives the list.
    FakeNeighbourLookup table({{QStringLiteral("10.77.0.40%2"), deviceMac}, {QStringLiteral("10.77.0.41"), twinMac}});
    const LinkInterface eth0{2, QStringLiteral("eth0")}, wlan0{3, QStringLiteral("wlan0")};
    DeviceList list(&table);
    const QByteArray reply = "0D0D0D 0 10.77.0.40 255.255.255.0 10.77.0.1 Hall";
    TKorvelDevice *record = list.addFromReply(reply, {QHostAddress(QStringLiteral("10.77.0.40")), eth0}).device;
    QVERIFY(record);
    QCOMPARE(record->macAddress, deviceMac);
    // From the same source on another link, where the table holds nothing for it, and from another source.
    list.addFromReply("0d0d0d 0 10.77.0.40 255.255.255.0 10.77.0.1 Case",
                      {QHostAddress(QStringLiteral("10.77.0.40")), eth0});
    list.addFromReply(reply, {QHostAddress(QStringLiteral("10.77.0.41")), wlan0});
    list.addFromReply(reply, {QHostAddress(QStringLiteral("10.77.0.42")), eth0});
    QCOMPARE(record->twins.size(), 3);
    QCOMPARE(record->twins[0].macAddress, deviceMac);
    QCOMPARE(record->twins[1].macAddress, twinMac);
    QCOMPARE(record->twins[2].macAddress, QByteArray());
    // Another ID makes a new device here. Its source is not in the table, so the record is added
    // all the same and its MAC address stays empty.
    QVERIFY(list.addFromReply("0E 0 192.168.5.5 255.255.255.0 192.168.5.1 Misfit",
                              {QHostAddress(QStringLiteral("192.168.5.5")), eth0})
                .device->macAddress.isEmpty());
    // One question for each new record or twin, in the order of the replies and with the index of
    // the link the reply came on: 2, 2, 3, 2, 2.
    QCOMPARE(table.asked,
             QStringList({"10.77.0.40%2", "10.77.0.40%2", "10.77.0.41%3", "10.77.0.42%2", "192.168.5.5%2"}));

    // A reply of a listed device again asks nothing more; without a lookup, nothing is named.
    list.addFromReply(reply, {QHostAddress(QStringLiteral("10.77.0.40")), wlan0});
    QCOMPARE(table.asked.size(), 5);
    // Built without a table, the list still takes replies and leaves the MAC address empty.
    DeviceList unnamed;
    QVERIFY(
        unnamed.addFromReply(reply, {QHostAddress(QStringLiteral("10.77.0.40")), eth0}).device->macAddress.isEmpty());
}

QTEST_APPLESS_MAIN(TestDeviceList)
#include "tst_devicelist.moc"
