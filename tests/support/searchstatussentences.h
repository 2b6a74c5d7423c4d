#pragma once

#include "searchstatus.h"

#include <QTest>

// Moments of a search, as a table the status's test and the window's wording test read: what the
// search knows, the state that follows and the status line that says it.
namespace SearchStatusSentences {

inline void addMoments()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qsizetype>("devices");
    QTest::addColumn<bool>("answerTimeOver");
    QTest::addColumn<qsizetype>("shown"); // -1: no filter set
    QTest::addColumn<SearchStatus::State>("state");
    QTest::addColumn<QString>("sentence");

    using enum SearchStatus::State;
    const QString searching = QStringLiteral("Searching\u2026");
    const QString unanswered = QStringLiteral("No device answered.");
    const QString refusal = QStringLiteral("The search could not be sent: Network unreachable");
    QTest::newRow("just sent") << false << qsizetype(0) << false << qsizetype(-1) << Searching << searching;
    QTest::newRow("nobody answered in time")
        << false << qsizetype(0) << true << qsizetype(-1) << Unanswered << unanswered;
    QTest::newRow("one device") << false << qsizetype(1) << false << qsizetype(-1) << Listed
                                << QStringLiteral("1 device");
    QTest::newRow("three devices") << false << qsizetype(3) << false << qsizetype(-1) << Listed
                                   << QStringLiteral("3 devices");
    QTest::newRow("fifty devices, still filling")
        << false << qsizetype(50) << true << qsizetype(-1) << Listed << QStringLiteral("50 devices");
    QTest::newRow("refused") << true << qsizetype(0) << false << qsizetype(-1) << Refused << refusal;
    QTest::newRow("filtered") << false << qsizetype(120) << true << qsizetype(3) << Filtered
                              << QStringLiteral("3 of 120 devices");
    QTest::newRow("filter hides all") << false << qsizetype(2) << false << qsizetype(0) << Filtered
                                      << QStringLiteral("0 of 2 devices");
    QTest::newRow("filter keeps the one")
        << false << qsizetype(1) << false << qsizetype(1) << Filtered << QStringLiteral("1 of 1 device");
    QTest::newRow("filter before anyone answered")
        << false << qsizetype(0) << false << qsizetype(0) << Searching << searching;
    QTest::newRow("filter, nobody answered")
        << false << qsizetype(0) << true << qsizetype(0) << Unanswered << unanswered;
    QTest::newRow("filter, refused") << true << qsizetype(0) << true << qsizetype(0) << Refused << refusal;
    QTest::newRow("refused, time over") << true << qsizetype(0) << true << qsizetype(-1) << Refused << refusal;
}

// The status of the current row's moment.
inline SearchStatus fetchedStatus()
{
    QFETCH(bool, refused);
    QFETCH(qsizetype, devices);
    QFETCH(bool, answerTimeOver);
    QFETCH(qsizetype, shown);

    SearchStatus status;
    if (refused)
        status.refusal = SendFailure{SendFailure::Kind::Refused, QStringLiteral("Network unreachable")};
    status.listedDevices = devices;
    status.answerTimeOver = answerTimeOver;
    if (shown >= 0)
        status.shownDevices = shown;
    return status;
}

} // namespace SearchStatusSentences
