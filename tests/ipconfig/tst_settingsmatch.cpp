/*
 * Checks reportsAlready(), which decides whether the settings a device reports equal the wanted
 * ones. Each row of the table gives both sides and the expected answer, and one test function
 * compares them. Values count, not their spelling, and wanting DHCP leaves the flag as the one
 * thing compared.
 */
#include "settingsmatch.h"

#include <QTest>

// set sends nothing to a device that already reports what is asked; a false match would leave a device
// unconfigured and say it was fine, a missed one would only send again.
class TestSettingsMatch : public QObject
{
    Q_OBJECT

private slots:
    void reportsAlready_comparesByValue_data();
    void reportsAlready_comparesByValue();
};

void TestSettingsMatch::reportsAlready_comparesByValue_data()
{
    QTest::addColumn<Ipv4Settings>("reported");
    QTest::addColumn<Ipv4Settings>("wanted");
    QTest::addColumn<bool>("already");

    const Ipv4Settings wanted(false, "192.168.1.10", "255.255.255.0", "192.168.1.1");
    const Ipv4Settings dhcp(true, "", "", "");
    QTest::newRow("the same texts") << wanted << wanted << true;
    QTest::newRow("leading zeros in every value")
        << Ipv4Settings(false, "192.168.001.010", "255.255.255.000", "192.168.001.001") << wanted << true;
    QTest::newRow("another address") << Ipv4Settings(false, "192.168.1.11", "255.255.255.0", "192.168.1.1") << wanted
                                     << false;
    QTest::newRow("another mask") << Ipv4Settings(false, "192.168.1.10", "255.255.0.0", "192.168.1.1") << wanted
                                  << false;
    QTest::newRow("another gateway") << Ipv4Settings(false, "192.168.1.10", "255.255.255.0", "192.168.1.254") << wanted
                                     << false;
    // Both gateways are the same empty text, but a text that is no address matches nothing, not
    // even itself.
    QTest::newRow("a value the device reports that is no address")
        << Ipv4Settings(false, "192.168.1.10", "255.255.255.0", "")
        << Ipv4Settings(false, "192.168.1.10", "255.255.255.0", "") << false;
    // All three values agree; the flag alone decides.
    QTest::newRow("DHCP, the static values it obtained")
        << Ipv4Settings(true, "192.168.1.10", "255.255.255.0", "192.168.1.1") << wanted << false;
    QTest::newRow("static, DHCP wanted") << wanted << dhcp << false;
    QTest::newRow("DHCP wanted: the flag alone")
        << Ipv4Settings(true, "10.0.0.7", "255.0.0.0", "10.0.0.1") << dhcp << true;
}

void TestSettingsMatch::reportsAlready_comparesByValue()
{
    QFETCH(Ipv4Settings, reported);
    QFETCH(Ipv4Settings, wanted);
    QFETCH(bool, already);
    QCOMPARE(reportsAlready(reported, wanted), already);
}

// No application object is created, as the test only compares values.
QTEST_APPLESS_MAIN(TestSettingsMatch)
#include "tst_settingsmatch.moc"
