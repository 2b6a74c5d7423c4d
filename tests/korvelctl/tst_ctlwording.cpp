/*
 * Checks, character for character, the text that CtlWording returns for the outcomes korvelctl
 * reports. Tables that hold for more than this program come from Ipv4SettingsSentences and
 * InspectionSentences, while rows for the wording tested here alone are written out below. Each
 * table row gives an outcome and its expected text; the matching slot fetches both, calls one
 * CtlWording function and compares. A changed comma, plural or capital therefore fails a row.
 * Nothing is carried from one row to the next, so rows can be added or reordered freely.
 */
#include "csv.h"
#include "deviceinspection.h"
#include "devicelinks.h"
#include "inspectionsentences.h"
#include "ipv4settingssentences.h"
#include "receiving.h"
#include "wording.h"

#include <QTest>

// korvelctl's fixed lines for the outcomes, as scripts have always read them.
class TestCtlWording : public QObject
{
    Q_OBJECT

private slots:
    // The _data suffix is what ties a table to its test: QTest calls sendFailure_data() once, then
    // sendFailure() for each row it added. Renaming just one of the pair leaves the test without
    // rows to fetch.
    void sendFailure_data();
    void sendFailure();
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
    void leftOutGateway_saysWhy();
    void webVerdict_data() { InspectionSentences::addWebVerdicts(); }
    void webVerdict();
    void addressCoverage_data() { InspectionSentences::addAddressCoverages(); }
    void addressCoverage();
    void csvRefusal_data();
    void csvRefusal();
    void lostReplies_data();
    void lostReplies();
    void goneLinks_data();
    void goneLinks();
};

// askReason() words a CutOff here and an InvalidValue in invalidValue(), so the type fetched
// decides which kind of sentence is tested.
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

// QFETCH declares a local named after the column, which hides the slot of the same name. The call
// reaches the wording function because it is qualified with CtlWording.
void TestCtlWording::twins()
{
    QFETCH(TwinsReached, twins);
    QFETCH(QString, sentence);
    QCOMPARE(CtlWording::twins(twins), sentence);
}

// The wording needs both sides: the sent change supplies the ID, the new settings and any MAC
// addresses heard earlier, the outcome supplies what was answered.
void TestCtlWording::unconfirmed()
{
    QFETCH(SettingsChange, sent);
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

void TestCtlWording::leftOutGateway_saysWhy()
{
    QCOMPARE(CtlWording::leftOutGateway(*Ipv4SettingsSentences::ProposalWithoutGateway.leftOutGateway),
             QStringLiteral("The link's default gateway 10.99.0.1 is not proposed: it lies outside the device's subnet "
                            "10.77.0.0/24, so the device could not reach other networks through it."));
    // Addresses in a CutOff are numbers with the first part in the highest byte: 0x0A4D00FF is 10,
    // 77, 0, 255, and 0x0A4D0000 is the subnet 10.77.0.0. This gateway lies within the subnet's
    // range, so it needs another reason than the one above.
    QCOMPARE(
        CtlWording::leftOutGateway(
            CutOff{CutOff::Field::Gateway, 0x0A4D00FF, CutOff::Fault::BroadcastOfSubnet, 0x0A4D0000, 24}),
        QStringLiteral("The link's default gateway 10.77.0.255 is not proposed: it is the broadcast address of the "
                       "subnet 10.77.0.0/24, so the device could not reach other networks through it."));
}

void TestCtlWording::webVerdict()
{
    QFETCH(WebVerdict, verdict);
    QFETCH(QString, sentence);

    // The wording comes as UTF-8 bytes while the shared table holds QStrings, so it is decoded
    // before the comparison.
    QCOMPARE(QString::fromUtf8(CtlWording::webVerdict(verdict)), sentence);
}

void TestCtlWording::addressCoverage()
{
    QFETCH(AddressCoverage, coverage);
    QFETCH(QString, sentence);

    QCOMPARE(QString::fromUtf8(CtlWording::addressCoverage(coverage)), sentence);
}

void TestCtlWording::csvRefusal_data()
{
    QTest::addColumn<CsvRefusal>("refusal");
    QTest::addColumn<QByteArray>("line");

    using enum CsvRefusal::Fault;
    QTest::newRow("never closed") << CsvRefusal{QuoteNeverClosed, 2}
                                  << QByteArray("line 2: a double quote that is never closed");
    QTest::newRow("quote inside a field")
        << CsvRefusal{QuoteInsideUnquotedField, 1}
        << QByteArray("line 1: a double quote inside a field that does not start with one");
    QTest::newRow("text after the closing quote")
        << CsvRefusal{TextAfterClosingQuote, 2} << QByteArray("line 2: text after the closing double quote of a field");
}

void TestCtlWording::csvRefusal()
{
    QFETCH(CsvRefusal, refusal);
    QFETCH(QByteArray, line);

    QCOMPARE(CtlWording::csvRefusal(refusal), line);
}

void TestCtlWording::sendFailure_data()
{
    QTest::addColumn<SendFailure>("failure");
    QTest::addColumn<QString>("sentence");

    // No system text goes with this kind, so the wording supplies the whole sentence itself.
    QTest::newRow("no interface") << SendFailure{SendFailure::Kind::NoInterface, {}}
                                  << QStringLiteral("no network interface can reach the devices");
    // The system's text passes through unchanged: nothing is put before it and no full stop is
    // added.
    QTest::newRow("the system's reason, as it gave it")
        << SendFailure{SendFailure::Kind::Refused, QStringLiteral("Network is unreachable")}
        << QStringLiteral("Network is unreachable");
}

void TestCtlWording::sendFailure()
{
    QFETCH(SendFailure, failure);
    QFETCH(QString, sentence);

    QCOMPARE(CtlWording::sendFailure(failure), sentence);
}

void TestCtlWording::lostReplies_data()
{
    // A value streamed into a row must have exactly its column's type, or QTest aborts. That is
    // why the counts below are wrapped in quint64() while the int request count is a bare literal.
    QTest::addColumn<quint64>("lostToBuffer");
    QTest::addColumn<quint64>("lostToQueue");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("line");

    QTest::newRow("one search") << quint64(37) << quint64(0) << 1
                                << QStringLiteral("37 replies were lost: the receive buffer was full");
    // A total of one takes the singular, "1 reply was". The number of requests is left out when it
    // is 1.
    QTest::newRow("one reply") << quint64(1) << quint64(0) << 1
                               << QStringLiteral("1 reply was lost: the receive buffer was full");
    QTest::newRow("asked again") << quint64(600) << quint64(0) << 3
                                 << QStringLiteral("600 replies were lost: the receive buffer was full; the search "
                                                   "was sent 3 times");
    // The counts are added for the total, 2 + 1 = 3, and each count above zero names its cause.
    // Two requests add the closing clause about repeated sending.
    QTest::newRow("both causes") << quint64(2) << quint64(1) << 2
                                 << QStringLiteral("3 replies were lost: the receive buffer was full and too many "
                                                   "replies were waiting to be listed; the search was sent 2 times");
}

void TestCtlWording::lostReplies()
{
    QFETCH(quint64, lostToBuffer);
    QFETCH(quint64, lostToQueue);
    QFETCH(int, requests);
    QFETCH(QString, line);

    // Both counts have the same type, so swapping them would still compile and would blame the
    // wrong cause.
    QCOMPARE(CtlWording::lostReplies(ReceiveLosses{lostToBuffer, lostToQueue}, requests), line);
}

void TestCtlWording::goneLinks_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("line");

    QTest::newRow("one") << QStringList{QStringLiteral("eth1")}
                         << QStringLiteral("the link eth1 went away during the search");
    QTest::newRow("three") << QStringList{QStringLiteral("eth1"), QStringLiteral("eth2"), QStringLiteral("wlan0")}
                           << QStringLiteral("the links eth1, eth2 and wlan0 went away during the search");
}

void TestCtlWording::goneLinks()
{
    QFETCH(QStringList, names);
    QFETCH(QString, line);

    QList<LinkInterface> links;
    // The size is read before the append, so eth1 gets index 2, eth2 gets 3 and wlan0 gets 4. The
    // indexes are distinct, and the order of the names is the order the sentence must keep.
    for (const QString &name : names)
        links.append(LinkInterface(int(links.size()) + 2, name));
    QCOMPARE(CtlWording::goneLinks(links), line);
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc output is
// included because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TestCtlWording)
#include "tst_ctlwording.moc"
