#include "ipv4settingssentences.h"
#include "wording.h"

#include <QTest>

// korvelctl's lines for the IPv4 settings' outcomes, which scripts may parse.
class TestCtlWording : public QObject
{
    Q_OBJECT

private slots:
    void cutOff_data() { Ipv4SettingsSentences::addCutOffs(); }
    void cutOff();
    void invalidValue_data() { Ipv4SettingsSentences::addInvalidValues(); }
    void invalidValue();
    void twins_data() { Ipv4SettingsSentences::addTwins(); }
    void twins();
    void unconfirmed_data() { Ipv4SettingsSentences::addUnconfirmed(); }
    void unconfirmed();
    void noProposal_data() { Ipv4SettingsSentences::addNoProposals(); }
    void noProposal();
    void listed_data() { Ipv4SettingsSentences::addLists(); }
    void listed();
    void progressWord_data();
    void progressWord();
    void freeAddressCaveat_isOneSentence();
};

void TestCtlWording::cutOff()
{
    QFETCH(CutOff, cutOff);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::askReason(cutOff), sentence);
}

void TestCtlWording::invalidValue()
{
    QFETCH(InvalidValue, invalid);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::askReason(invalid), sentence);
}

void TestCtlWording::twins()
{
    QFETCH(TwinsReached, twins);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::twins(twins), sentence);
}

void TestCtlWording::unconfirmed()
{
    QFETCH(TKorvelDevice, sent);
    QFETCH(SaveOutcome, outcome);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::unconfirmed(sent, outcome), sentence);
}

void TestCtlWording::noProposal()
{
    QFETCH(NoProposal, reason);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::noProposal(reason), sentence);
}

void TestCtlWording::listed()
{
    QFETCH(QStringList, items);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::listed(items), sentence);
}

void TestCtlWording::progressWord_data()
{
    QTest::addColumn<SaveProgress>("progress");
    QTest::addColumn<QByteArray>("word");

    QTest::newRow("not sent") << SaveProgress::NotSent << QByteArray("not sent");
    QTest::newRow("sent") << SaveProgress::Sent << QByteArray("sent");
    QTest::newRow("confirmed") << SaveProgress::Confirmed << QByteArray("confirmed");
    QTest::newRow("not yet confirmed") << SaveProgress::NotYetConfirmed << QByteArray("not yet confirmed");
}

void TestCtlWording::progressWord()
{
    QFETCH(SaveProgress, progress);
    QFETCH(QByteArray, word);
    QCOMPARE(CtlWording::progressWord(progress), word);
}

void TestCtlWording::freeAddressCaveat_isOneSentence()
{
    QCOMPARE(CtlWording::freeAddressCaveat(Ipv4SettingsSentences::Proposal),
             QStringLiteral("No host answered for 10.77.0.251 just now, but it may still belong to a DHCP pool or to a "
                            "host that is switched off."));
}

QTEST_GUILESS_MAIN(TestCtlWording)
#include "tst_ctlwording.moc"
