/*
 * Checks how interfaces are chosen for reaching devices, how an arriving datagram is matched to
 * its interface, how own addresses are recognised and how lost links are found. The inputs are
 * hand-built descriptions, so the results do not depend on the network of the machine that runs
 * the tests. Qt Test calls a slot named x_data first to fill a table, then runs slot x once per
 * row, which fetches the columns by name. A column's name and type must therefore agree between
 * the two slots. The tests share no state, and each one builds the lists it needs.
 */
#include "devicelinks.h"

#include <QTest>

class TestDeviceLinks : public QObject
{
    Q_OBJECT

private slots:
    void qualifyingInterfaces_takeOnlyThoseThatReachDevices_data();
    void qualifyingInterfaces_takeOnlyThoseThatReachDevices();
    void qualifyingInterfaces_keepTheGivenOrder();
    void interfacesWithoutIPv4_areThoseThatLackOnlyAnAddress_data();
    void interfacesWithoutIPv4_areThoseThatLackOnlyAnAddress();
    void linkOf_namesTheInterfaceADatagramArrivedOn_data();
    void linkOf_namesTheInterfaceADatagramArrivedOn();
    void ownAddress_isKnownByItsAddressOnAnyLink_data();
    void ownAddress_isKnownByItsAddressOnAnyLink();
    void goneLinks_areThoseMissingNowOrThatLostAnAddress_data();
    void goneLinks_areThoseMissingNowOrThatLostAnAddress();
};

namespace {

// Meets each condition at once: up, running, able to broadcast, not loopback, holding IPv4. The
// flags are set by position, so a new order of the fields in InterfaceDescription has to be
// followed here.
InterfaceDescription ethernet(int index, const QString &name)
{
    return {{index, name}, true, true, true, false, true};
}

} // namespace

void TestDeviceLinks::qualifyingInterfaces_takeOnlyThoseThatReachDevices_data()
{
    QTest::addColumn<InterfaceDescription>("candidate");
    QTest::addColumn<bool>("qualifies");

    // Each later row starts again from this copy and changes one flag, so a failing row points to
    // the single condition that was not honoured.
    const InterfaceDescription wired = ethernet(2, QStringLiteral("eth0"));
    QTest::newRow("up, running, broadcast, IPv4") << wired << true;
    InterfaceDescription changed = wired;
    changed.up = false;
    QTest::newRow("down") << changed << false;
    changed = wired;
    changed.running = false;
    QTest::newRow("up without carrier") << changed << false;
    changed = wired;
    changed.canBroadcast = false;
    QTest::newRow("point to point, no broadcast") << changed << false;
    changed = wired;
    changed.loopback = true;
    QTest::newRow("loopback") << changed << false;
    changed = wired;
    // An interface refused for this reason alone is the kind that interfacesWithoutIPv4 reports.
    changed.holdsIPv4 = false;
    QTest::newRow("IPv6 only") << changed << false;
}

// A laptop cabled straight to a device, where DHCP gave nothing, is told why nobody answers; a link that is
// down, unplugged or loopback is none of its business.
void TestDeviceLinks::interfacesWithoutIPv4_areThoseThatLackOnlyAnAddress_data()
{
    QTest::addColumn<InterfaceDescription>("candidate");
    QTest::addColumn<bool>("named");

    // Here the starting point lacks only its IPv4 address and is named. Each copy gets a second
    // reason to be refused, which must take it off the list again.
    InterfaceDescription cabled = ethernet(3, QStringLiteral("enx00e04c680001"));
    cabled.holdsIPv4 = false;
    QTest::newRow("connected, no IPv4") << cabled << true;
    InterfaceDescription changed = cabled;
    changed.running = false;
    QTest::newRow("no carrier") << changed << false;
    changed = cabled;
    changed.up = false;
    QTest::newRow("down") << changed << false;
    changed = cabled;
    changed.loopback = true;
    QTest::newRow("loopback") << changed << false;
    changed = cabled;
    changed.canBroadcast = false;
    QTest::newRow("a tunnel") << changed << false;
    // The candidate equals the eth0 already in the tested list, so neither of the two may be
    // named.
    QTest::newRow("with IPv4") << ethernet(2, QStringLiteral("eth0")) << false;
}

void TestDeviceLinks::interfacesWithoutIPv4_areThoseThatLackOnlyAnAddress()
{
    QFETCH(InterfaceDescription, candidate);
    QFETCH(bool, named);
    // eth0 holds an address and stands before the candidate in each row, so the function has to
    // pass over it and still find what follows.
    const QList<InterfaceDescription> interfaces{ethernet(2, QStringLiteral("eth0")), candidate};
    QCOMPARE(interfacesWithoutIPv4(interfaces), named ? QStringList{candidate.link.name} : QStringList{});
}

void TestDeviceLinks::qualifyingInterfaces_takeOnlyThoseThatReachDevices()
{
    QFETCH(InterfaceDescription, candidate);
    QFETCH(bool, qualifies);
    QCOMPARE(qualifyingInterfaces({candidate}),
             qualifies ? QList<LinkInterface>{candidate.link} : QList<LinkInterface>{});
}

void TestDeviceLinks::qualifyingInterfaces_keepTheGivenOrder()
{
    InterfaceDescription loopback = ethernet(1, QStringLiteral("lo"));
    loopback.loopback = true;
    InterfaceDescription down = ethernet(4, QStringLiteral("eth1"));
    down.up = false;
    // The accepted links have the indexes 3, 2, 7 and the names wlan0, eth0, br0. Sorting by index
    // would give 2, 3, 7 and sorting by name would start with br0, so either would be noticed.
    const QList<InterfaceDescription> machine{loopback, ethernet(3, QStringLiteral("wlan0")), down,
                                              ethernet(2, QStringLiteral("eth0")), ethernet(7, QStringLiteral("br0"))};
    const QList<LinkInterface> qualifying{
        {3, QStringLiteral("wlan0")}, {2, QStringLiteral("eth0")}, {7, QStringLiteral("br0")}};
    QCOMPARE(qualifyingInterfaces(machine), qualifying);
    QCOMPARE(qualifyingInterfaces({}), QList<LinkInterface>{});
}

// The search and the confirmation both record where a reply arrived by this one rule.
void TestDeviceLinks::linkOf_namesTheInterfaceADatagramArrivedOn_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<LinkInterface>("link");

    // Repeats the eth0 entry of the list in the test body. The two must be kept alike, or the
    // first row fails.
    const LinkInterface eth0(2, QStringLiteral("eth0"), {{QHostAddress(QStringLiteral("10.77.0.1")), 24}});
    QTest::newRow("one of the links") << 2 << eth0;
    // No link has index 7, so the result keeps that index and takes its decimal text as the name;
    // the origin of the reply is not lost.
    QTest::newRow("not among them: named by its index") << 7 << LinkInterface(7, QStringLiteral("7"));
    // Index 0 gives a default-built link, not one named "0".
    QTest::newRow("the system did not say") << 0 << LinkInterface();
}

void TestDeviceLinks::linkOf_namesTheInterfaceADatagramArrivedOn()
{
    QFETCH(int, index);
    QFETCH(LinkInterface, link);
    // eth0 has index 2 but is the second entry, at position 1. Using the index as a position would
    // run past the end of the list, so this order shows that the index is matched by value.
    const QList<LinkInterface> links{{3, QStringLiteral("wlan0")},
                                     {2, QStringLiteral("eth0"), {{QHostAddress(QStringLiteral("10.77.0.1")), 24}}}};
    QCOMPARE(linkOf(links, index), link);
}

void TestDeviceLinks::ownAddress_isKnownByItsAddressOnAnyLink_data()
{
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<bool>("own");

    // The scope is the interface name that tells equal link-local addresses on different links
    // apart. The literals are ASCII, so the Latin-1 view reads them correctly.
    const auto scoped = [](const char *text, const char *scope) {
        QHostAddress address{QLatin1StringView(text)};
        address.setScopeId(QLatin1StringView(scope));
        return address;
    };
    QTest::newRow("the workstation's IPv4 address") << QHostAddress(QStringLiteral("10.77.0.1")) << true;
    QTest::newRow("another IPv4 address on its network") << QHostAddress(QStringLiteral("10.77.0.11")) << false;
    QTest::newRow("its IPv4 address, IPv4-mapped") << QHostAddress(QStringLiteral("::ffff:10.77.0.1")) << true;
    QTest::newRow("its global IPv6 address") << QHostAddress(QStringLiteral("2001:db8::1")) << true;
    QTest::newRow("another global IPv6 address") << QHostAddress(QStringLiteral("2001:db8::11")) << false;
    QTest::newRow("its link-local address, as a device reports it") << QHostAddress(QStringLiteral("fe80::1")) << true;
    QTest::newRow("its link-local address on its link") << scoped("fe80::1", "eth0") << true;
    // The list holds fe80::1 with scope eth0, yet the address counts as own with no scope, with
    // eth0 and with eth1. The scope must not take part in the comparison.
    QTest::newRow("its link-local address on another link") << scoped("fe80::1", "eth1") << true;
    QTest::newRow("another link-local address on its link") << scoped("fe80::11", "eth0") << false;
    QTest::newRow("an IPv4-compatible address is not mapped") << QHostAddress(QStringLiteral("::10.77.0.1")) << false;
}

void TestDeviceLinks::ownAddress_isKnownByItsAddressOnAnyLink()
{
    QFETCH(QHostAddress, address);
    QFETCH(bool, own);

    QHostAddress linkLocal(QStringLiteral("fe80::1"));
    linkLocal.setScopeId(QStringLiteral("eth0"));
    const QList<QHostAddress> ownAddresses{QHostAddress(QStringLiteral("10.77.0.1")),
                                           QHostAddress(QStringLiteral("2001:db8::1")), linkLocal};
    QCOMPARE(isOwnAddress(ownAddresses, address), own);
    // With no own addresses nothing is recognised, whichever address the row asks about.
    QVERIFY(!isOwnAddress({}, address));
}

void TestDeviceLinks::goneLinks_areThoseMissingNowOrThatLostAnAddress_data()
{
    QTest::addColumn<QList<LinkInterface>>("now");
    QTest::addColumn<QStringList>("gone");

    const InterfaceNetwork first{QHostAddress(QStringLiteral("10.77.0.1")), 24};
    const InterfaceNetwork second{QHostAddress(QStringLiteral("192.0.2.1")), 24};
    // Has to stay equal to the first entry of the searched list in the test body, as wlan0 has to
    // equal the second. Otherwise the row with nothing changed would report a loss.
    const LinkInterface eth0(2, QStringLiteral("eth0"), {first, second});
    const LinkInterface wlan0(3, QStringLiteral("wlan0"), {{QHostAddress(QStringLiteral("10.78.0.1")), 16}});
    QTest::newRow("as they were") << QList<LinkInterface>{eth0, wlan0} << QStringList();
    // An interface that appeared since the search is no loss, and the order of the present list
    // does not matter.
    QTest::newRow("in another order, one more")
        << QList<LinkInterface>{LinkInterface(4, QStringLiteral("eth1")), wlan0, eth0} << QStringList();
    QTest::newRow("an address more") << QList<LinkInterface>{
        LinkInterface(2, QStringLiteral("eth0"), {first, second, {QHostAddress(QStringLiteral("10.79.0.1")), 24}}),
        wlan0} << QStringList();
    QTest::newRow("one interface gone") << QList<LinkInterface>{eth0} << QStringList{QStringLiteral("wlan0")};
    QTest::newRow("every interface gone")
        << QList<LinkInterface>{} << QStringList{QStringLiteral("eth0"), QStringLiteral("wlan0")};
    QTest::newRow("one of two addresses gone")
        << QList<LinkInterface>{LinkInterface(2, QStringLiteral("eth0"), {second}), wlan0}
        << QStringList{QStringLiteral("eth0")};
    // The index names the interface: another one under the old name is not the one searched.
    QTest::newRow("the name on another interface")
        << QList<LinkInterface>{eth0, LinkInterface(9, QStringLiteral("wlan0"), wlan0.networks)}
        << QStringList{QStringLiteral("wlan0")};
}

void TestDeviceLinks::goneLinks_areThoseMissingNowOrThatLostAnAddress()
{
    QFETCH(QList<LinkInterface>, now);
    QFETCH(QStringList, gone);
    const QList<LinkInterface> searched{
        {2,
         QStringLiteral("eth0"),
         {{QHostAddress(QStringLiteral("10.77.0.1")), 24}, {QHostAddress(QStringLiteral("192.0.2.1")), 24}}},
        {3, QStringLiteral("wlan0"), {{QHostAddress(QStringLiteral("10.78.0.1")), 16}}}};

    // The names are collected in the order goneLinks returns them. With every interface gone the
    // expected order is eth0, wlan0, the order in which they were searched.
    QStringList names;
    for (const LinkInterface &link : goneLinks(searched, now))
        names.append(link.name);
    QCOMPARE(names, gone);
}

QTEST_GUILESS_MAIN(TestDeviceLinks)
#include "tst_devicelinks.moc"
