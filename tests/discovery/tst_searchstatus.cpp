/*
 * Checks the state a SearchStatus reports, with and without losses; SearchStatusSentences both
 * adds the test rows and hands out the status for the current one, so only the expected state is
 * fetched here.
 */
#include "searchstatus.h"
#include "searchstatussentences.h"

#include <QTest>

class TestSearchStatus : public QObject
{
    Q_OBJECT

private slots:
    void state_data() { SearchStatusSentences::addMoments(); }
    void state();
    void stateWithLosses_data() { SearchStatusSentences::addLossMoments(); }
    void stateWithLosses();
};

void TestSearchStatus::state()
{
    QFETCH(SearchStatus::State, state);

    QCOMPARE(SearchStatusSentences::fetchedStatus().state(), state);
}

// Losses and gone links are said beside the state; they change none.
void TestSearchStatus::stateWithLosses()
{
    QFETCH(SearchStatus::State, state);

    QCOMPARE(SearchStatusSentences::fetchedLossStatus().state(), state);
}

QTEST_GUILESS_MAIN(TestSearchStatus)
#include "tst_searchstatus.moc"
