/*
 * Checks the status line of a search against a table of situations. Each row is copied into the
 * fields of a SearchStatus, and the text it builds from them is compared whole. Together the rows
 * fix a precedence: a refusal comes first, then the absence of devices, then the count, with or
 * without a filter.
 */
#include "searchstatus.h"

#include <QTest>

class TestSearchStatus : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
};

void TestSearchStatus::text_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qsizetype>("devices");
    QTest::addColumn<bool>("answerTimeOver");
    QTest::addColumn<qsizetype>("shown"); // -1: no filter set
    QTest::addColumn<QString>("text");

    const QString searching = QStringLiteral("Searching\u2026");
    const QString refusal = QStringLiteral("The search could not be sent: Network unreachable");
    QTest::newRow("just sent") << false << qsizetype(0) << false << qsizetype(-1) << searching;
    QTest::newRow("nobody answered in time")
        << false << qsizetype(0) << true << qsizetype(-1) << QStringLiteral("No device answered.");
    QTest::newRow("one device") << false << qsizetype(1) << false << qsizetype(-1) << QStringLiteral("1 device");
    QTest::newRow("three devices") << false << qsizetype(3) << false << qsizetype(-1) << QStringLiteral("3 devices");
    // Once a device is listed, the end of the answer time no longer changes the text.
    QTest::newRow("fifty devices, still filling")
        << false << qsizetype(50) << true << qsizetype(-1) << QStringLiteral("50 devices");
    QTest::newRow("refused") << true << qsizetype(0) << false << qsizetype(-1) << refusal;
    QTest::newRow("filtered") << false << qsizetype(120) << true << qsizetype(3) << QStringLiteral("3 of 120 devices");
    QTest::newRow("filter hides all") << false << qsizetype(2) << false << qsizetype(0)
                                      << QStringLiteral("0 of 2 devices");
    // The noun follows the number listed, not the number shown: "1 of 1 device", but "0 of 2
    // devices" above.
    QTest::newRow("filter keeps the one")
        << false << qsizetype(1) << false << qsizetype(1) << QStringLiteral("1 of 1 device");
    // With nothing listed the filter is left out of the text, so it never reads "0 of 0 devices".
    QTest::newRow("filter before anyone answered") << false << qsizetype(0) << false << qsizetype(0) << searching;
    QTest::newRow("filter, nobody answered")
        << false << qsizetype(0) << true << qsizetype(0) << QStringLiteral("No device answered.");
    QTest::newRow("filter, refused") << true << qsizetype(0) << true << qsizetype(0) << refusal;
    QTest::newRow("refused, time over") << true << qsizetype(0) << true << qsizetype(-1) << refusal;
}

void TestSearchStatus::text()
{
    QFETCH(bool, refused);
    QFETCH(qsizetype, devices);
    QFETCH(bool, answerTimeOver);
    QFETCH(qsizetype, shown);
    QFETCH(QString, text);

    SearchStatus status;
    // Holds the bare reason; text() puts the sentence around it.
    if (refused)
        status.refusal = QStringLiteral("Network unreachable");
    status.listedDevices = devices;
    status.answerTimeOver = answerTimeOver;
    // Left unset for -1, because 0 is a real value: a filter that hides everything.
    if (shown >= 0)
        status.shownDevices = shown;
    QCOMPARE(status.text(), text);
}

QTEST_GUILESS_MAIN(TestSearchStatus)
#include "tst_searchstatus.moc"
