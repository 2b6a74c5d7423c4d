/*
 * Checks how a MakerRegistry turns the bytes of a hardware address into a maker's name. The
 * lookups run on small fixture files, on a set with a file missing, and on the system's own
 * registries where those are installed. Blocks can nest, so one address may match several rows,
 * and the longest block decides.
 */
#include "makerregistry.h"

#include <QFile>
#include <QTest>

class TestMakerRegistry : public QObject
{
    Q_OBJECT

private slots:
    void makerOf_takesTheLongestBlock_data();
    void makerOf_takesTheLongestBlock();
    void missingFiles_nameNobody();
    void installedRegistries_areReadWhole();

private:
    static QString fixture(const char *name) { return QFINDTESTDATA(QStringLiteral("makers/") + QLatin1String(name)); }
    static MakerRegistry fixtures()
    {
        // Block lengths in this order are 24, 28 and 36 bits, that is 6, 7 and 9 hex digits of the
        // address.
        return MakerRegistry({fixture("oui.csv"), fixture("mam.csv"), fixture("oui36.csv")});
    }
};

void TestMakerRegistry::makerOf_takesTheLongestBlock_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("maker");

    QTest::newRow("MA-L, quoted with a comma") << QByteArray("00000c0a0b0c") << "Cisco Systems, Inc";
    // No longer block covers 70b3d59, so the lookup falls back to the 24-bit row 70b3d5.
    QTest::newRow("MA-L, assignment in lower case") << QByteArray("70b3d5999999") << "IEEE Registration Authority";
    QTest::newRow("MA-M inside the MA-L") << QByteArray("70b3d5100001") << "Block of 28 bits, Ltd.";
    // Three blocks hold this address: 70b3d5, 70b3d51 and 70b3d51ab. The last is the longest and
    // wins.
    QTest::newRow("MA-S inside the MA-M") << QByteArray("70b3d51ab001") << "Inside The 28-Bit Block";
    QTest::newRow("MA-S inside the MA-L") << QByteArray("70b3d5f2f123") << "TELEPLATFORMS";
    QTest::newRow("unassigned") << QByteArray("00000d0a0b0c") << "";
    // The registries cannot hold a locally administered block; one that says so is not believed.
    QTest::newRow("locally administered") << QByteArray("02005e005301") << "";
    QTest::newRow("not six bytes") << QByteArray("00000c0a0b") << "";
    QTest::newRow("none") << QByteArray() << "";
}

void TestMakerRegistry::makerOf_takesTheLongestBlock()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, maker);
    QCOMPARE(fixtures().makerOf(QByteArray::fromHex(address)), maker);
}

void TestMakerRegistry::missingFiles_nameNobody()
{
    // A file that can't be opened leaves its rows out and doesn't keep the next file from being
    // read.
    const MakerRegistry partly({QStringLiteral("/nonexistent/oui.csv"), fixture("oui36.csv")});
    QCOMPARE(partly.makerOf(QByteArray::fromHex("00000c0a0b0c")), QString());
    QCOMPARE(partly.makerOf(QByteArray::fromHex("70b3d5f2f123")), QStringLiteral("TELEPLATFORMS"));
    QCOMPARE(MakerRegistry({}).makerOf(QByteArray::fromHex("00000c0a0b0c")), QString());
}

// Debian's files as ieee-data installs them: every row read, MA-S before MA-L.
void TestMakerRegistry::installedRegistries_areReadWhole()
{
    // Skips where the package is absent, since the names below come from the system's files and
    // not from fixtures.
    if (!QFile::exists(QStringLiteral("/usr/share/ieee-data/oui.csv"))
        || !QFile::exists(QStringLiteral("/usr/share/ieee-data/oui36.csv")))
        QSKIP("ieee-data is not installed");
    const MakerRegistry &installed = MakerRegistry::installed();
    QCOMPARE(installed.makerOf(QByteArray::fromHex("00000c0a0b0c")), QStringLiteral("Cisco Systems, Inc"));
    QCOMPARE(installed.makerOf(QByteArray::fromHex("001b210a0b0c")), QStringLiteral("Intel Corporate"));
    QCOMPARE(installed.makerOf(QByteArray::fromHex("70b3d5f2f123")), QStringLiteral("TELEPLATFORMS"));
    QCOMPARE(installed.makerOf(QByteArray::fromHex("02005e005301")), QString());
}

// Lookups need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestMakerRegistry)
#include "tst_makerregistry.moc"
