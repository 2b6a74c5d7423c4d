#include "searchstatus.h"

#include <QTest>

class TestSearchStatus : public QObject
{
    Q_OBJECT

private slots:
    void state_data();
    void state();
};

void TestSearchStatus::state_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qsizetype>("devices");
    QTest::addColumn<bool>("answerTimeOver");
    QTest::addColumn<qsizetype>("shown"); // -1: no filter set
    QTest::addColumn<SearchStatus::State>("state");

    using enum SearchStatus::State;
    QTest::newRow("just sent") << false << qsizetype(0) << false << qsizetype(-1) << Searching;
    QTest::newRow("nobody answered in time") << false << qsizetype(0) << true << qsizetype(-1) << Unanswered;
    QTest::newRow("one device") << false << qsizetype(1) << false << qsizetype(-1) << Listed;
    QTest::newRow("three devices") << false << qsizetype(3) << false << qsizetype(-1) << Listed;
    QTest::newRow("fifty devices, still filling") << false << qsizetype(50) << true << qsizetype(-1) << Listed;
    QTest::newRow("refused") << true << qsizetype(0) << false << qsizetype(-1) << Refused;
    QTest::newRow("filtered") << false << qsizetype(120) << true << qsizetype(3) << Filtered;
    QTest::newRow("filter hides all") << false << qsizetype(2) << false << qsizetype(0) << Filtered;
    QTest::newRow("filter keeps the one") << false << qsizetype(1) << false << qsizetype(1) << Filtered;
    QTest::newRow("filter before anyone answered") << false << qsizetype(0) << false << qsizetype(0) << Searching;
    QTest::newRow("filter, nobody answered") << false << qsizetype(0) << true << qsizetype(0) << Unanswered;
    QTest::newRow("filter, refused") << true << qsizetype(0) << true << qsizetype(0) << Refused;
    QTest::newRow("refused, time over") << true << qsizetype(0) << true << qsizetype(-1) << Refused;
}

void TestSearchStatus::state()
{
    QFETCH(bool, refused);
    QFETCH(qsizetype, devices);
    QFETCH(bool, answerTimeOver);
    QFETCH(qsizetype, shown);
    QFETCH(SearchStatus::State, state);

    SearchStatus status;
    if (refused)
        status.refusal = SendFailure{SendFailure::Kind::Refused, QStringLiteral("Network unreachable")};
    status.listedDevices = devices;
    status.answerTimeOver = answerTimeOver;
    if (shown >= 0)
        status.shownDevices = shown;
    QCOMPARE(status.state(), state);
}

QTEST_GUILESS_MAIN(TestSearchStatus)
#include "tst_searchstatus.moc"
