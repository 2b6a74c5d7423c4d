#include "searchstatus.h"
#include "searchstatussentences.h"

#include <QTest>

class TestSearchStatus : public QObject
{
    Q_OBJECT

private slots:
    void state_data() { SearchStatusSentences::addMoments(); }
    void state();
};

void TestSearchStatus::state()
{
    QFETCH(SearchStatus::State, state);

    QCOMPARE(SearchStatusSentences::fetchedStatus().state(), state);
}

QTEST_GUILESS_MAIN(TestSearchStatus)
#include "tst_searchstatus.moc"
