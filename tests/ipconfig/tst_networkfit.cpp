/*
 * Checks whether the settings a device reported fit the links on which it answered, by comparing
 * the result of misfitReason with an expected sentence, or with an empty one if they fit. Each row
 * gives the device's mode, address and mask together with a list of links, built by two small
 * helpers. Fitting works in both directions: the device has to lie in a network of the
 * workstation, and the workstation in the subnet of the device. One network on one link that meets
 * both is enough.
 */
#include "networkfit.h"

#include <QTest>

class TestNetworkFit : public QObject
{
    Q_OBJECT

private slots:
    void misfitReason_data();
    void misfitReason();
};

namespace {

// The leading number is 2 for each link built here, so the two links in one row differ only in
// name and networks.
LinkInterface link(const QString &name, QList<InterfaceNetwork> networks)
{
    return {2, name, std::move(networks)};
}

InterfaceNetwork network(const char *address, int prefixLength)
{
    return {QHostAddress(QString::fromLatin1(address)), prefixLength};
}

} // namespace

void TestNetworkFit::misfitReason_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QList<LinkInterface>>("answeredOn");
    QTest::addColumn<QString>("reason"); // empty: fits

    const QList<LinkInterface> eth0{link(QStringLiteral("eth0"), {network("10.77.0.1", 24)})};
    QTest::newRow("same /24") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0") << eth0 << QString();
    QTest::newRow("outside, as the window says it")
        << false << QByteArray("192.168.5.5") << QByteArray("255.255.255.0") << eth0
        << QStringLiteral("192.168.5.5/24 is outside 10.77.0.0/24 on eth0, where it answered");
    QTest::newRow("inside, but its own subnet leaves the workstation out")
        << false << QByteArray("10.77.0.200") << QByteArray("255.255.255.128") << eth0
        << QStringLiteral("10.77.0.200/25 does not hold the workstation's 10.77.0.1 on eth0, where it answered");
    QTest::newRow("a wider mask than the workstation's still reaches it")
        << false << QByteArray("10.77.0.40") << QByteArray("255.255.0.0") << eth0 << QString();
    QTest::newRow("/32: only itself") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.255") << eth0
                                      << QStringLiteral("10.77.0.40/32 does not hold the workstation's 10.77.0.1 on "
                                                        "eth0, where it answered");
    const QList<LinkInterface> pointToPoint{link(QStringLiteral("eth0"), {network("10.0.0.0", 31)})};
    QTest::newRow("/31 pair") << false << QByteArray("10.0.0.1") << QByteArray("255.255.255.254") << pointToPoint
                              << QString();
    QTest::newRow("DHCP without a server: link-local")
        << true << QByteArray("169.254.7.9") << QByteArray("255.255.0.0")
        << QList<LinkInterface>{link(QStringLiteral("eth0"), {network("169.254.1.1", 16)})}
        << QStringLiteral("169.254.7.9 is a link-local address: no DHCP server answered the device");
    QTest::newRow("static link-local on a link-local link")
        << false << QByteArray("169.254.7.9") << QByteArray("255.255.0.0")
        << QList<LinkInterface>{link(QStringLiteral("eth0"), {network("169.254.1.1", 16)})} << QString();
    const QList<LinkInterface> twoNetworks{
        link(QStringLiteral("eth0"), {network("10.77.0.1", 24), network("192.168.5.1", 24)})};
    QTest::newRow("the second network of the interface")
        << false << QByteArray("192.168.5.5") << QByteArray("255.255.255.0") << twoNetworks << QString();
    // The sentence lists the networks that were tried, joined by "and", and gives the device with
    // its own prefix, 16 for 255.255.0.0.
    QTest::newRow("outside both networks")
        << false << QByteArray("172.16.0.5") << QByteArray("255.255.0.0") << twoNetworks
        << QStringLiteral("172.16.0.5/16 is outside 10.77.0.0/24 and 192.168.5.0/24 on eth0, where it answered");
    // The link that fits comes second, so a misfit on the first must not settle the result.
    const QList<LinkInterface> twoLinks{link(QStringLiteral("wlan0"), {network("10.1.0.9", 16)}),
                                        link(QStringLiteral("eth0"), {network("10.77.0.1", 24)})};
    QTest::newRow("fits on one of two links")
        << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0") << twoLinks << QString();
    // A link without networks gets a sentence of its own, since there is no subnet the device
    // could be said to be outside of.
    QTest::newRow("a link without IPv4") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0")
                                         << QList<LinkInterface>{link(QStringLiteral("eth1"), {})}
                                         << QStringLiteral(
                                                "eth1, where it answered, holds no IPv4 network of the workstation's");
    // An unreadable address or mask is reported as such, with its text as it came, even on a link
    // that would otherwise fit.
    QTest::newRow("an address that is none") << false << QByteArray("10.77.0") << QByteArray("255.255.255.0") << eth0
                                             << QStringLiteral("10.77.0 is not an IPv4 address");
    // The one bits of a mask have to be unbroken from the left. Here zeros come between two groups
    // of ones, so no prefix length describes it.
    QTest::newRow("a mask that is none") << false << QByteArray("10.77.0.40") << QByteArray("255.0.255.0") << eth0
                                         << QStringLiteral("255.0.255.0 is not a subnet mask");
}

void TestNetworkFit::misfitReason()
{
    QFETCH(bool, dhcp);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, mask);
    QFETCH(QList<LinkInterface>, answeredOn);
    QFETCH(QString, reason);
    // The leading colons are needed: inside the class the plain name would find this test slot
    // instead of the function under test. The gateway is the same in each row, so the rows say
    // nothing about its effect.
    const std::optional<QString> misfit = ::misfitReason({dhcp, address, mask, "0.0.0.0"}, answeredOn);
    QCOMPARE(misfit.value_or(QString()), reason);
}

QTEST_GUILESS_MAIN(TestNetworkFit)
#include "tst_networkfit.moc"
