#include "devicelinks.h"

#include <QTest>

class TestDeviceLinks : public QObject
{
    Q_OBJECT

private slots:
    void qualifyingInterfaces_takeOnlyThoseThatReachDevices_data();
    void qualifyingInterfaces_takeOnlyThoseThatReachDevices();
    void qualifyingInterfaces_keepTheGivenOrder();
};

namespace {

InterfaceDescription ethernet(int index, const QString &name)
{
    return {{index, name}, true, true, true, false, true};
}

} // namespace

void TestDeviceLinks::qualifyingInterfaces_takeOnlyThoseThatReachDevices_data()
{
    QTest::addColumn<InterfaceDescription>("candidate");
    QTest::addColumn<bool>("qualifies");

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
    changed.holdsIPv4 = false;
    QTest::newRow("IPv6 only") << changed << false;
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
    const QList<InterfaceDescription> machine{loopback, ethernet(3, QStringLiteral("wlan0")), down,
                                              ethernet(2, QStringLiteral("eth0")), ethernet(7, QStringLiteral("br0"))};
    const QList<LinkInterface> qualifying{
        {3, QStringLiteral("wlan0")}, {2, QStringLiteral("eth0")}, {7, QStringLiteral("br0")}};
    QCOMPARE(qualifyingInterfaces(machine), qualifying);
    QCOMPARE(qualifyingInterfaces({}), QList<LinkInterface>{});
}

QTEST_GUILESS_MAIN(TestDeviceLinks)
#include "tst_devicelinks.moc"
