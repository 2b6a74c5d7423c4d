/*
 * Calls cutOffReason with an address, a mask and a gateway as raw texts and compares the sentence
 * it returns, word for word, with the one in the table. The data slot fills one row per case, and
 * Qt Test then runs the slot of the same name without the _data suffix once for each row. An empty
 * expected sentence means that the settings pass. Rows near a boundary come in pairs, one just
 * inside a range and one just outside, so a check that is off by one address fails here.
 */
#include "cutoffcheck.h"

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
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("gateway");
    QTest::addColumn<QString>("reason"); // empty: the settings pass

    // Adds a row that has to pass. The empty reason matches what settings() makes of an empty
    // optional.
    const auto sound = [](const char *name, const char *address, const char *mask, const char *gateway) {
        QTest::newRow(name) << QByteArray(address) << QByteArray(mask) << QByteArray(gateway) << QString();
    };
    // Adds a row that has to be refused with exactly this sentence, so a change of wording in the
    // check needs the same change here.
    const auto cutOff = [](const char *name, const char *address, const char *mask, const char *gateway,
                           const char *reason) {
        QTest::newRow(name) << QByteArray(address) << QByteArray(mask) << QByteArray(gateway) << QString(reason);
    };

    sound("a host and its gateway", "10.77.0.5", "255.255.255.0", "10.77.0.1");
    sound("no gateway", "10.77.0.5", "255.255.255.0", "0.0.0.0");
    sound("first host of a /24", "10.77.0.1", "255.255.255.0", "10.77.0.254");
    sound("last host of a /24", "10.77.0.254", "255.255.255.0", "10.77.0.1");
    sound("a /23 host ending in .0", "10.77.1.0", "255.255.254.0", "10.77.0.1");
    sound("a /23 host ending in .255", "10.77.0.255", "255.255.254.0", "10.77.0.1");
    // A /31 holds just two addresses, here .4 and .5, and both are hosts. Applying the network and
    // broadcast rule to it would leave no address at all.
    sound("both ends of a /31", "10.77.0.4", "255.255.255.254", "10.77.0.5");
    // The subnet of a /32 is the address itself, so the one gateway inside it is the host's own
    // address.
    sound("a /32 host as its own gateway", "10.77.0.5", "255.255.255.255", "10.77.0.5");
    sound("a /30 host", "10.77.0.5", "255.255.255.252", "10.77.0.6");
    sound("highest unicast address", "223.255.255.254", "255.255.255.0", "223.255.255.1");
    sound("unnormalised texts", "010.77.0.005", "255.255.255.000", "10.77.0.01");
    // Texts that cannot be read as addresses give no reason here: the check speaks up only about
    // addresses it can judge.
    sound("texts that are no addresses", "printer", "255.255.255.0", "router");
    sound("a /0 subnet holds every gateway", "10.77.0.5", "0.0.0.0", "192.168.3.1");
    sound("the device's own address as gateway", "10.77.0.5", "255.255.255.0", "10.77.0.5");
    sound("just above this network", "1.0.0.1", "255.255.255.0", "1.0.0.254");

    cutOff("unspecified address", "0.0.0.0", "255.255.255.0", "0.0.0.0",
           "The address 0.0.0.0 is the unspecified address, so the device would drop off the network.");
    cutOff("limited broadcast", "255.255.255.255", "255.255.255.0", "10.77.0.1",
           "The address 255.255.255.255 is the broadcast address, so the device would drop off the network.");
    cutOff("loopback", "127.0.0.1", "255.0.0.0", "0.0.0.0",
           "The address 127.0.0.1 is a loopback address, so the device would drop off the network.");
    cutOff("end of loopback", "127.255.255.254", "255.255.255.0", "0.0.0.0",
           "The address 127.255.255.254 is a loopback address, so the device would drop off the network.");
    cutOff("first multicast", "224.0.0.1", "255.255.255.0", "0.0.0.0",
           "The address 224.0.0.1 is a multicast address, so the device would drop off the network.");
    cutOff("last multicast", "239.255.255.254", "255.255.255.0", "0.0.0.0",
           "The address 239.255.255.254 is a multicast address, so the device would drop off the network.");
    cutOff("reserved", "240.0.0.1", "255.255.255.0", "0.0.0.0",
           "The address 240.0.0.1 is a reserved address, so the device would drop off the network.");
    cutOff("this network", "0.1.2.3", "255.255.255.0", "0.0.0.0",
           "The address 0.1.2.3 is a reserved address, so the device would drop off the network.");
    cutOff("network address of a /24", "10.77.0.0", "255.255.255.0", "10.77.0.1",
           "The address 10.77.0.0 is the network address of the subnet 10.77.0.0/24, so the device would drop off "
           "the network.");
    cutOff("broadcast address of a /24", "10.77.0.255", "255.255.255.0", "10.77.0.1",
           "The address 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so the device would drop "
           "off the network.");
    cutOff("broadcast address of a /23", "10.77.1.255", "255.255.254.0", "10.77.0.1",
           "The address 10.77.1.255 is the broadcast address of the subnet 10.77.0.0/23, so the device would drop "
           "off the network.");
    // The /30 covers .4 to .7, so .4 is its network address even though the octet is neither 0 nor
    // 255.
    cutOff("network address of a /30", "10.77.0.4", "255.255.255.252", "10.77.0.5",
           "The address 10.77.0.4 is the network address of the subnet 10.77.0.4/30, so the device would drop off "
           "the network.");
    cutOff("gateway is the broadcast address", "10.77.0.5", "255.255.255.0", "255.255.255.255",
           "The gateway 255.255.255.255 is the broadcast address, so the device could not reach other networks.");
    cutOff("gateway is loopback", "10.77.0.5", "255.255.255.0", "127.0.0.1",
           "The gateway 127.0.0.1 is a loopback address, so the device could not reach other networks.");
    cutOff("gateway is multicast", "10.77.0.5", "255.255.255.0", "224.0.0.1",
           "The gateway 224.0.0.1 is a multicast address, so the device could not reach other networks.");
    cutOff("gateway is the subnet's broadcast", "10.77.0.5", "255.255.255.0", "10.77.0.255",
           "The gateway 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so the device could not "
           "reach other networks.");
    cutOff("gateway is the subnet's network address", "10.77.0.5", "255.255.255.0", "10.77.0.0",
           "The gateway 10.77.0.0 is the network address of the subnet 10.77.0.0/24, so the device could not reach "
           "other networks.");
    cutOff("gateway outside the subnet", "10.77.0.5", "255.255.255.0", "10.78.0.1",
           "The gateway 10.78.0.1 lies outside the device's subnet 10.77.0.0/24, so the device could not reach other "
           "networks.");
    cutOff("gateway just outside a /23", "10.77.0.5", "255.255.254.0", "10.77.2.1",
           "The gateway 10.77.2.1 lies outside the device's subnet 10.77.0.0/23, so the device could not reach other "
           "networks.");
    cutOff("gateway beside a /32 host", "10.77.0.5", "255.255.255.255", "10.77.0.6",
           "The gateway 10.77.0.6 lies outside the device's subnet 10.77.0.5/32, so the device could not reach other "
           "networks.");
    cutOff("reserved, just below broadcast", "255.255.255.254", "255.255.255.0", "0.0.0.0",
           "The address 255.255.255.254 is a reserved address, so the device would drop off the network.");
    cutOff("end of this network", "0.255.255.255", "255.0.0.0", "0.0.0.0",
           "The address 0.255.255.255 is a reserved address, so the device would drop off the network.");
    cutOff("gateway is reserved", "10.77.0.5", "255.255.255.0", "240.0.0.1",
           "The gateway 240.0.0.1 is a reserved address, so the device could not reach other networks.");
    cutOff("gateway in this network", "10.77.0.5", "255.255.255.0", "0.0.0.1",
           "The gateway 0.0.0.1 is a reserved address, so the device could not reach other networks.");
    cutOff("gateway is the end of loopback", "10.77.0.5", "255.255.255.0", "127.255.255.255",
           "The gateway 127.255.255.255 is a loopback address, so the device could not reach other networks.");
    // Both values are wrong, but one sentence comes back: the address is judged first and ends the
    // check.
    cutOff("the address is named before the gateway", "127.0.0.1", "255.255.255.0", "224.0.0.1",
           "The address 127.0.0.1 is a loopback address, so the device would drop off the network.");
}

void TestCutOffCheck::settings()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, gateway);
    QFETCH(QString, reason);

    // An empty optional becomes an empty string, so passing and refused rows share one comparison,
    // and a failure prints the sentence that was returned.
    QCOMPARE(cutOffReason(address, mask, gateway).value_or(QString()), reason);
}

// Runs the tests under a QCoreApplication, without a GUI. The moc file is included below the class
// because Q_OBJECT stands in a source file and its generated code needs the full class definition.
QTEST_GUILESS_MAIN(TestCutOffCheck)
#include "tst_cutoffcheck.moc"
