/*
 * Two Qt Test tables pair the facts of a device search with the state and the sentence expected
 * from them, and two helpers turn the current row back into a SearchStatus. A test's _data
 * function calls addMoments() or addLossMoments(), and the test body then calls the matching
 * helper, fetchedStatus() or fetchedLossStatus(). The pairs must not be mixed, because QFETCH
 * looks a column up by its name and the two tables have different columns. The state and sentence
 * columns are left for the test body to fetch and compare.
 */
#pragma once

#include "searchstatus.h"

#include <QTest>

// Moments of a search, as a table the status's test and the window's wording test read: what the
// search knows, the state that follows and the status line that says it.
namespace SearchStatusSentences {

// To be called from a _data function, where Qt Test collects the table. Rows stream their values
// in the order of the columns below, and Qt checks the type at each position, so a count needs its
// qsizetype(): a plain 0 would be an int.
inline void addMoments()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qsizetype>("devices");
    QTest::addColumn<bool>("answerTimeOver");
    QTest::addColumn<qsizetype>("shown"); // -1: no filter set
    QTest::addColumn<SearchStatus::State>("state");
    QTest::addColumn<QString>("sentence");

    using enum SearchStatus::State;
    // The ellipsis is the single character U+2026; three full stops would not compare equal.
    const QString searching = QStringLiteral("Searching\u2026");
    const QString unanswered = QStringLiteral("No device answered.");
    // Ends with the reason that fetchedStatus() puts into the SendFailure, so the two texts must
    // change together.
    const QString refusal = QStringLiteral("The search could not be sent: Network unreachable");
    QTest::newRow("just sent") << false << qsizetype(0) << false << qsizetype(-1) << Searching << searching;
    QTest::newRow("nobody answered in time")
        << false << qsizetype(0) << true << qsizetype(-1) << Unanswered << unanswered;
    QTest::newRow("one device") << false << qsizetype(1) << false << qsizetype(-1) << Listed
                                << QStringLiteral("1 device");
    QTest::newRow("three devices") << false << qsizetype(3) << false << qsizetype(-1) << Listed
                                   << QStringLiteral("3 devices");
    // The answer time is over here, yet with 50 devices listed the state stays Listed: the time
    // decides between Searching and Unanswered while the list is empty.
    QTest::newRow("fifty devices, still filling")
        << false << qsizetype(50) << true << qsizetype(-1) << Listed << QStringLiteral("50 devices");
    QTest::newRow("refused") << true << qsizetype(0) << false << qsizetype(-1) << Refused << refusal;
    QTest::newRow("filtered") << false << qsizetype(120) << true << qsizetype(3) << Filtered
                              << QStringLiteral("3 of 120 devices");
    QTest::newRow("filter hides all") << false << qsizetype(2) << false << qsizetype(0) << Filtered
                                      << QStringLiteral("0 of 2 devices");
    // The noun follows the number of devices listed, not the number shown: "0 of 2 devices" above,
    // "1 of 1 device" here.
    QTest::newRow("filter keeps the one")
        << false << qsizetype(1) << false << qsizetype(1) << Filtered << QStringLiteral("1 of 1 device");
    // A filter is set, as shown is 0 and not -1, but with nothing listed the state stays Searching
    // instead of becoming Filtered with "0 of 0".
    QTest::newRow("filter before anyone answered")
        << false << qsizetype(0) << false << qsizetype(0) << Searching << searching;
    QTest::newRow("filter, nobody answered")
        << false << qsizetype(0) << true << qsizetype(0) << Unanswered << unanswered;
    // A refusal outranks the rest, even with a filter set and the time over at once.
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
    // A shown of -1 leaves shownDevices as SearchStatus makes it, which means no filter. 0 is a
    // real count, of a filter that hides everything, so it must pass this check.
    if (shown >= 0)
        status.shownDevices = shown;
    return status;
}

// Moments of a search that lost replies or links, as a table of their own: what was lost, the state
// that follows and the status line that says it.
inline void addLossMoments()
{
    QTest::addColumn<qsizetype>("devices");
    QTest::addColumn<bool>("answerTimeOver");
    QTest::addColumn<qsizetype>("shown"); // -1: no filter set
    QTest::addColumn<quint64>("lostToBuffer");
    QTest::addColumn<quint64>("lostToQueue");
    QTest::addColumn<QStringList>("goneLinks");
    QTest::addColumn<SearchStatus::State>("state");
    QTest::addColumn<QString>("sentence");

    using enum SearchStatus::State;
    // Starts with a space because it follows another sentence. It says "them", so the row with a
    // single lost reply spells out its own ending with "it".
    const QString again = QStringLiteral(" Search again to hear them.");
    QTest::newRow("replies lost to the buffer")
        << qsizetype(120) << true << qsizetype(-1) << quint64(37) << quint64(0) << QStringList() << Listed
        << QStringLiteral("120 devices; 37 replies were lost: the receive buffer was full.") + again;
    QTest::newRow("one device, one reply lost")
        << qsizetype(1) << false << qsizetype(-1) << quint64(1) << quint64(0) << QStringList() << Listed
        << QStringLiteral("1 device; 1 reply was lost: the receive buffer was full. Search again to hear it.");
    QTest::newRow("lost to the queue") << qsizetype(2) << false << qsizetype(-1) << quint64(0) << quint64(5)
                                       << QStringList() << Listed
                                       << QStringLiteral("2 devices; 5 replies were lost: too many replies were "
                                                         "waiting to be listed.")
                                              + again;
    // The two counts are added up, 2 + 3 = 5, and both reasons are named, the buffer first.
    QTest::newRow("lost to both") << qsizetype(3) << false << qsizetype(-1) << quint64(2) << quint64(3) << QStringList()
                                  << Listed
                                  << QStringLiteral("3 devices; 5 replies were lost: the receive buffer was full and "
                                                    "too many replies were waiting to be listed.")
                                         + again;
    QTest::newRow("filtered, replies lost")
        << qsizetype(120) << true << qsizetype(3) << quint64(37) << quint64(0) << QStringList() << Filtered
        << QStringLiteral("3 of 120 devices; 37 replies were lost: the receive buffer was full.") + again;
    // Someone answered: the line says neither "Searching" nor that nobody did.
    QTest::newRow("every reply lost, still searching")
        << qsizetype(0) << false << qsizetype(-1) << quint64(4) << quint64(0) << QStringList() << Searching
        << QStringLiteral("4 replies were lost: the receive buffer was full.") + again;
    // The state is Unanswered, but the sentence is the one of the row above: 4 replies did arrive,
    // so "No device answered." would be untrue.
    QTest::newRow("every reply lost, time over")
        << qsizetype(0) << true << qsizetype(-1) << quint64(4) << quint64(0) << QStringList() << Unanswered
        << QStringLiteral("4 replies were lost: the receive buffer was full.") + again;
    // Without lost replies the device count ends in a full stop and the link gets a sentence of
    // its own; a loss is joined to the count by a semicolon instead.
    QTest::newRow("a link went away") << qsizetype(2) << true << qsizetype(-1) << quint64(0) << quint64(0)
                                      << QStringList{QStringLiteral("eth1")} << Listed
                                      << QStringLiteral("2 devices. The link eth1 went away during the search.");
    QTest::newRow("a link went away, nobody answered")
        << qsizetype(0) << true << qsizetype(-1) << quint64(0) << quint64(0) << QStringList{QStringLiteral("eth1")}
        << Unanswered << QStringLiteral("No device answered. The link eth1 went away during the search.");
    // Fixes the order of the parts: devices, losses, the advice to search again, then the links.
    QTest::newRow("replies lost and two links gone")
        << qsizetype(120) << true << qsizetype(-1) << quint64(37) << quint64(0)
        << QStringList{QStringLiteral("eth1"), QStringLiteral("eth2")} << Listed
        << QStringLiteral("120 devices; 37 replies were lost: the receive buffer was full.") + again
               + QStringLiteral(" The links eth1 and eth2 went away during the search.");
}

// The status of the current row of addLossMoments().
inline SearchStatus fetchedLossStatus()
{
    QFETCH(qsizetype, devices);
    QFETCH(bool, answerTimeOver);
    QFETCH(qsizetype, shown);
    QFETCH(quint64, lostToBuffer);
    QFETCH(quint64, lostToQueue);
    QFETCH(QStringList, goneLinks);

    SearchStatus status;
    status.listedDevices = devices;
    status.answerTimeOver = answerTimeOver;
    if (shown >= 0)
        status.shownDevices = shown;
    // The buffer's count comes first, then the queue's; swapped, the sentences would give the
    // wrong reason.
    status.losses = {lostToBuffer, lostToQueue};
    // The size is read before the append, so the numbers run up from 2 and differ between links:
    // eth1 gets 2, eth2 gets 3.
    for (const QString &name : goneLinks)
        status.goneLinks.append(LinkInterface(int(status.goneLinks.size()) + 2, name));
    return status;
}

} // namespace SearchStatusSentences
