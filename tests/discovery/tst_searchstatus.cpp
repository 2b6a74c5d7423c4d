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
    QTest::addColumn<QString>("text");

    const QString searching = QStringLiteral("Searching\u2026");
    const QString refusal = QStringLiteral("The search could not be sent: Network unreachable");
    QTest::newRow("just sent") << false << qsizetype(0) << false << searching;
    QTest::newRow("nobody answered in time") << false << qsizetype(0) << true << QStringLiteral("No device answered.");
    QTest::newRow("one device") << false << qsizetype(1) << false << QStringLiteral("1 device");
    QTest::newRow("three devices") << false << qsizetype(3) << false << QStringLiteral("3 devices");
    QTest::newRow("fifty devices, still filling") << false << qsizetype(50) << true << QStringLiteral("50 devices");
    QTest::newRow("refused") << true << qsizetype(0) << false << refusal;
    QTest::newRow("refused, time over") << true << qsizetype(0) << true << refusal;
}

void TestSearchStatus::text()
{
    QFETCH(bool, refused);
    QFETCH(qsizetype, devices);
    QFETCH(bool, answerTimeOver);
    QFETCH(QString, text);

    SearchStatus status;
    if (refused)
        status.refusal = QStringLiteral("Network unreachable");
    status.listedDevices = devices;
    status.answerTimeOver = answerTimeOver;
    QCOMPARE(status.text(), text);
}

QTEST_GUILESS_MAIN(TestSearchStatus)
#include "tst_searchstatus.moc"
