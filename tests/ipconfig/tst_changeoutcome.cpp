#include "changeoutcome.h"

#include <QSet>
#include <QTest>

// A journal written by one version is read by the next: each outcome reads back as itself from its name.
class TestChangeOutcome : public QObject
{
    Q_OBJECT

private slots:
    void names_readBackAsTheirOutcome();
};

void TestChangeOutcome::names_readBackAsTheirOutcome()
{
    QSet<QString> names;
    for (int value = int(ChangeOutcome::Confirmed); value <= int(ChangeOutcome::Interrupted); ++value) {
        const auto outcome = ChangeOutcome(value);
        const QLatin1StringView name = outcomeName(outcome);
        QVERIFY(!name.isEmpty());
        QCOMPARE(outcomeNamed(name), std::optional(outcome));
        names.insert(name);
    }
    QCOMPARE(names.size(), int(ChangeOutcome::Interrupted) + 1);
    QCOMPARE(outcomeNamed(QLatin1StringView("Confirmed")), std::nullopt);
    QCOMPARE(outcomeNamed(QLatin1StringView()), std::nullopt);
}

QTEST_APPLESS_MAIN(TestChangeOutcome)
#include "tst_changeoutcome.moc"
