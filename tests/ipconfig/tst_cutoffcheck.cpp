/*
 * Runs cutOffReason() over a table of static IPv4 settings and compares its answer with the one
 * expected. settings_data() fills the table, and Qt Test then calls settings() once for each row.
 * An empty optional means that the settings pass; otherwise the row names the field, the fault
 * and, where the fault depends on a subnet, that subnet's network and prefix length. Several rows
 * hold two faults at once and so fix which one is reported.
 */
#include "cutoffcheck.h"
#include "cutoffvalues.h"

#include <QTest>

class TestCutOffCheck : public QObject
{
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
};

void TestCutOffCheck::settings_data()
{
    // Both helpers below stream their values in this column order. The first three columns share a
    // type, so Qt's run-time type check would not notice two of them swapped.
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("gateway");
    QTest::addColumn<std::optional<CutOff>>("reason"); // none: the settings pass

    // The texts are wrapped in QByteArray because Qt Test stores a bare const char * as QString,
    // which would not match the column type.
    const auto sound = [](const char *name, const char *address, const char *mask, const char *gateway) {
        QTest::newRow(name) << QByteArray(address) << QByteArray(mask) << QByteArray(gateway)
                            << std::optional<CutOff>();
    };
    // The reason is wrapped in std::optional because the streamed type must be exactly the
    // column's; a plain CutOff would be rejected when the row is added.
    const auto cutOff = [](const char *name, const char *address, const char *mask, const char *gateway,
                           const CutOff &reason) {
        QTest::newRow(name) << QByteArray(address) << QByteArray(mask) << QByteArray(gateway)
                            << std::optional<CutOff>(reason);
    };
    using Field = CutOff::Field;
    using Fault = CutOff::Fault;

    sound("a host and its gateway", "10.77.0.5", "255.255.255.0", "10.77.0.1");
    sound("no gateway", "10.77.0.5", "255.255.255.0", "0.0.0.0");
    sound("first host of a /24", "10.77.0.1", "255.255.255.0", "10.77.0.254");
    sound("last host of a /24", "10.77.0.254", "255.255.255.0", "10.77.0.1");
    sound("a /23 host ending in .0", "10.77.1.0", "255.255.254.0", "10.77.0.1");
    sound("a /23 host ending in .255", "10.77.0.255", "255.255.254.0", "10.77.0.1");
    // A /31 has no network or broadcast address: .4 and .5 are both hosts, each with the other as
    // its gateway.
    sound("both ends of a /31", "10.77.0.4", "255.255.255.254", "10.77.0.5");
    sound("the other end of a /31", "10.77.0.5", "255.255.255.254", "10.77.0.4");
    sound("a /30 host", "10.77.0.5", "255.255.255.252", "10.77.0.6");
    sound("highest unicast address", "223.255.255.254", "255.255.255.0", "223.255.255.1");
    sound("unnormalised texts", "010.77.0.005", "255.255.255.000", "10.77.0.01");
    // A text that cannot be read as an address yields no reason, neither for the address nor for
    // the gateway.
    sound("texts that are no addresses", "printer", "255.255.255.0", "router");
    sound("a /0 subnet holds every gateway", "10.77.0.5", "0.0.0.0", "192.168.3.1");
    // This passes in a /24, where other hosts remain within reach; the /31 and /32 rows further
    // down refuse the same choice.
    sound("the device's own address as gateway", "10.77.0.5", "255.255.255.0", "10.77.0.5");
    sound("just above this network", "1.0.0.1", "255.255.255.0", "1.0.0.254");

    cutOff("unspecified address", "0.0.0.0", "255.255.255.0", "0.0.0.0",
           cut(Field::Address, "0.0.0.0", Fault::Unspecified));
    cutOff("limited broadcast", "255.255.255.255", "255.255.255.0", "10.77.0.1",
           cut(Field::Address, "255.255.255.255", Fault::Broadcast));
    cutOff("loopback", "127.0.0.1", "255.0.0.0", "0.0.0.0", cut(Field::Address, "127.0.0.1", Fault::Loopback));
    cutOff("end of loopback", "127.255.255.254", "255.255.255.0", "0.0.0.0",
           cut(Field::Address, "127.255.255.254", Fault::Loopback));
    cutOff("first multicast", "224.0.0.1", "255.255.255.0", "0.0.0.0",
           cut(Field::Address, "224.0.0.1", Fault::Multicast));
    cutOff("last multicast", "239.255.255.254", "255.255.255.0", "0.0.0.0",
           cut(Field::Address, "239.255.255.254", Fault::Multicast));
    cutOff("reserved", "240.0.0.1", "255.255.255.0", "0.0.0.0", cut(Field::Address, "240.0.0.1", Fault::Reserved));
    cutOff("this network", "0.1.2.3", "255.255.255.0", "0.0.0.0", cut(Field::Address, "0.1.2.3", Fault::Reserved));
    cutOff("network address of a /24", "10.77.0.0", "255.255.255.0", "10.77.0.1",
           cut(Field::Address, "10.77.0.0", Fault::NetworkOfSubnet, "10.77.0.0", 24));
    cutOff("broadcast address of a /24", "10.77.0.255", "255.255.255.0", "10.77.0.1",
           cut(Field::Address, "10.77.0.255", Fault::BroadcastOfSubnet, "10.77.0.0", 24));
    cutOff("broadcast address of a /23", "10.77.1.255", "255.255.254.0", "10.77.0.1",
           cut(Field::Address, "10.77.1.255", Fault::BroadcastOfSubnet, "10.77.0.0", 23));
    // The /30 covers .4 to .7, so its network address does not end in .0. The gateway .5 is a
    // valid host, which leaves the address as the only fault.
    cutOff("network address of a /30", "10.77.0.4", "255.255.255.252", "10.77.0.5",
           cut(Field::Address, "10.77.0.4", Fault::NetworkOfSubnet, "10.77.0.4", 30));
    cutOff("gateway is the broadcast address", "10.77.0.5", "255.255.255.0", "255.255.255.255",
           cut(Field::Gateway, "255.255.255.255", Fault::Broadcast));
    cutOff("gateway is loopback", "10.77.0.5", "255.255.255.0", "127.0.0.1",
           cut(Field::Gateway, "127.0.0.1", Fault::Loopback));
    cutOff("gateway is multicast", "10.77.0.5", "255.255.255.0", "224.0.0.1",
           cut(Field::Gateway, "224.0.0.1", Fault::Multicast));
    cutOff("gateway is the subnet's broadcast", "10.77.0.5", "255.255.255.0", "10.77.0.255",
           cut(Field::Gateway, "10.77.0.255", Fault::BroadcastOfSubnet, "10.77.0.0", 24));
    cutOff("gateway is the subnet's network address", "10.77.0.5", "255.255.255.0", "10.77.0.0",
           cut(Field::Gateway, "10.77.0.0", Fault::NetworkOfSubnet, "10.77.0.0", 24));
    // The subnet in the reason is the device's, not one worked out from the gateway.
    cutOff("gateway outside the subnet", "10.77.0.5", "255.255.255.0", "10.78.0.1",
           cut(Field::Gateway, "10.78.0.1", Fault::OutsideSubnet, "10.77.0.0", 24));
    cutOff("gateway just outside a /23", "10.77.0.5", "255.255.254.0", "10.77.2.1",
           cut(Field::Gateway, "10.77.2.1", Fault::OutsideSubnet, "10.77.0.0", 23));
    // The /32 holds only .5, so .6 is outside. The gateway is reported here although the mask
    // alone would be refused too.
    cutOff("gateway beside a /32 host", "10.77.0.5", "255.255.255.255", "10.77.0.6",
           cut(Field::Gateway, "10.77.0.6", Fault::OutsideSubnet, "10.77.0.5", 32));
    cutOff("reserved, just below broadcast", "255.255.255.254", "255.255.255.0", "0.0.0.0",
           cut(Field::Address, "255.255.255.254", Fault::Reserved));
    cutOff("end of this network", "0.255.255.255", "255.0.0.0", "0.0.0.0",
           cut(Field::Address, "0.255.255.255", Fault::Reserved));
    cutOff("gateway is reserved", "10.77.0.5", "255.255.255.0", "240.0.0.1",
           cut(Field::Gateway, "240.0.0.1", Fault::Reserved));
    cutOff("gateway in this network", "10.77.0.5", "255.255.255.0", "0.0.0.1",
           cut(Field::Gateway, "0.0.0.1", Fault::Reserved));
    cutOff("gateway is the end of loopback", "10.77.0.5", "255.255.255.0", "127.255.255.255",
           cut(Field::Gateway, "127.255.255.255", Fault::Loopback));
    // A /32 leaves the device no one to reach; a /31 only its pair's other address, which must be its gateway.
    cutOff("a /32 host as its own gateway", "10.77.0.5", "255.255.255.255", "10.77.0.5",
           cut(Field::SubnetMask, "255.255.255.255", Fault::SingleHost, "10.77.0.5", 32));
    cutOff("a /32 host without a gateway", "10.77.0.5", "255.255.255.255", "0.0.0.0",
           cut(Field::SubnetMask, "255.255.255.255", Fault::SingleHost, "10.77.0.5", 32));
    cutOff("a /31 without a gateway", "10.77.0.4", "255.255.255.254", "0.0.0.0",
           cut(Field::SubnetMask, "255.255.255.254", Fault::PairWithoutPeer, "10.77.0.4", 31));
    // The reported network is the pair's lower address, .4, although the device is .5.
    cutOff("a /31 host as its own gateway", "10.77.0.5", "255.255.255.254", "10.77.0.5",
           cut(Field::SubnetMask, "255.255.255.254", Fault::PairWithoutPeer, "10.77.0.4", 31));
    // The pair is .4 and .5, so the device has no peer as its gateway either, but the gateway
    // outside the subnet is reported first.
    cutOff("the gateway is named before the mask", "10.77.0.5", "255.255.255.254", "10.77.0.6",
           cut(Field::Gateway, "10.77.0.6", Fault::OutsideSubnet, "10.77.0.4", 31));
    cutOff("the address is named before the mask", "10.77.0.0", "255.255.255.254", "0.0.0.0",
           cut(Field::SubnetMask, "255.255.255.254", Fault::PairWithoutPeer, "10.77.0.0", 31));
    // Address and gateway are both at fault; the address wins.
    cutOff("the address is named before the gateway", "127.0.0.1", "255.255.255.0", "224.0.0.1",
           cut(Field::Address, "127.0.0.1", Fault::Loopback));
}

void TestCutOffCheck::settings()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, gateway);
    QFETCH(std::optional<CutOff>, reason);

    QCOMPARE(cutOffReason(Ipv4Settings(false, address, mask, gateway)), reason);
}

QTEST_GUILESS_MAIN(TestCutOffCheck)
#include "tst_cutoffcheck.moc"
