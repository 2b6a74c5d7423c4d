/*
 * Holds the sentences that Wording makes from typed outcomes to their exact English text. Nearly
 * every test comes in two parts: a data function adds rows of a value and its sentence, and the
 * test fetches one row and compares. Some tables are written out here, the others come from the
 * Sentences namespaces. No window or device takes part; the only state that outlasts a call is the
 * default locale, which the tests of listed change and put back.
 */
#include "deviceinspection.h"
#include "inspectionsentences.h"
#include "ipv4settingssentences.h"
#include "misfitsentences.h"
#include "searchstatus.h"
#include "searchstatussentences.h"
#include "wording.h"

#include <QLocale>
#include <QTest>

// The window's English for the outcomes, as the window has always shown them.
Q_DECLARE_METATYPE(SearchStatus)

class TestWording : public QObject
{
    Q_OBJECT

private slots:
    void sendFailure_data();
    void sendFailure();
    // Qt Test pairs a test with the slot of the same name ending in _data and runs that first, so
    // the two must be renamed together. The columns the shared table adds must carry the names and
    // types fetched in the test.
    void cutOff_data() { Ipv4SettingsSentences::addCutOffs(); }
    void cutOff();
    void invalidValue_data() { Ipv4SettingsSentences::addInvalidValues(); }
    void invalidValue();
    void twins_data() { Ipv4SettingsSentences::addTwins(); }
    void twins();
    void unconfirmed_data() { Ipv4SettingsSentences::addUnconfirmed(); }
    void unconfirmed();
    void saveOutcome_data();
    void saveOutcome();
    void noProposal_data() { Ipv4SettingsSentences::addNoProposals(); }
    void noProposal();
    void listed_data() { Ipv4SettingsSentences::addLists(); }
    void listed();
    void listed_inAnotherLanguage_isTheLocales();
    void proposalNote_namesTheSettingsAndTheCaveat();
    void proposalNote_saysWhyTheGatewayIsLeftOut();
    void proposalNote_saysNoGatewayForNone_data();
    void proposalNote_saysNoGatewayForNone();
    void differences_nameEachValueNotAsSent_data();
    void differences_nameEachValueNotAsSent();
    void misfit_data() { MisfitSentences::addMisfits(); }
    void misfit();
    void searchStatus_data() { SearchStatusSentences::addMoments(); }
    void searchStatus();
    void searchStatusWithLosses_data() { SearchStatusSentences::addLossMoments(); }
    void searchStatusWithLosses();
    void searchStatus_namesConnectedLinksWithoutIPv4_data();
    void searchStatus_namesConnectedLinksWithoutIPv4();
    void webVerdict_data() { InspectionSentences::addWebVerdicts(); }
    void webVerdict();
    void addressCoverage_data() { InspectionSentences::addAddressCoverages(); }
    void addressCoverage();
};

void TestWording::cutOff()
{
    // QFETCH looks a column up by the variable's name and type; a column named otherwise fails at
    // run time, not when compiling.
    QFETCH(CutOff, cutOff);
    QFETCH(QString, sentence);
    QCOMPARE(Wording::askReason(cutOff), sentence);
}

void TestWording::invalidValue()
{
    QFETCH(InvalidValue, invalid);
    QFETCH(QString, sentence);
    // The same function name as for a CutOff: the type of the fetched value picks the overload.
    QCOMPARE(Wording::askReason(invalid), sentence);
}

void TestWording::twins()
{
    QFETCH(TwinsReached, twins);
    QFETCH(QString, sentence);
    QCOMPARE(Wording::twins(twins), sentence);
}

void TestWording::unconfirmed()
{
    QFETCH(SettingsChange, sent);
    QFETCH(SaveOutcome, outcome);
    QFETCH(QString, sentence);
    // Each row brings the change that was sent as well as the outcome, unlike the saveOutcome
    // test, which uses one change for its whole table.
    QCOMPARE(Wording::saveOutcome(sent, outcome), sentence);
}

void TestWording::saveOutcome_data()
{
    QTest::addColumn<SaveOutcome>("outcome");
    QTest::addColumn<QString>("sentence");
    using Ipv4SettingsSentences::outcomeOf;
    using Result = SaveOutcome::Result;
    // Marks an outcome as stopped at the given point of the save. The result is passed separately,
    // so that a row can pair a stop with a result that was already reached.
    const auto stopped = [](SaveProgress progress, Result result) {
        SaveOutcome outcome = outcomeOf(result);
        outcome.stopped = progress;
        return outcome;
    };
    SaveOutcome refused = outcomeOf(Result::Refused);
    // The system's own text, which has to follow the colon of the sentence unchanged.
    refused.refusal = SendFailure{SendFailure::Kind::Refused, QStringLiteral("Invalid argument")};

    // Settings are reported back here, yet the sentence names none of them.
    QTest::newRow("confirmed") << outcomeOf(Result::Confirmed, {true, "192.0.2.5", "255.255.255.0", "192.0.2.1"})
                               << QStringLiteral("The new IP settings have been saved successfully.");
    QTest::newRow("refused") << refused << QStringLiteral("The new IP settings could not be sent: Invalid argument");
    QTest::newRow("stopped before the send") << stopped(SaveProgress::NotSent, Result::NoReply)
                                             << QStringLiteral("The save was stopped when the new IP settings were "
                                                               "not sent.");
    QTest::newRow("stopped after the send")
        << stopped(SaveProgress::Sent, Result::NoReply)
        << QStringLiteral("The save was stopped when the new IP settings were sent.");
    // Confirmed and stopped at once: the stop decides the sentence, otherwise this row would read
    // like the first one.
    QTest::newRow("stopped when confirmed")
        << stopped(SaveProgress::Confirmed, Result::Confirmed)
        << QStringLiteral("The save was stopped when the new IP settings were confirmed.");
    QTest::newRow("stopped while asking")
        << stopped(SaveProgress::NotYetConfirmed, Result::NoReply)
        << QStringLiteral("The save was stopped when the new IP settings were not yet confirmed.");
}

void TestWording::saveOutcome()
{
    QFETCH(SaveOutcome, outcome);
    QFETCH(QString, sentence);
    // Any change would do: none of the sentences in this table quotes a value that was sent. The
    // ones that may do so are tested in unconfirmed.
    QCOMPARE(Wording::saveOutcome(Ipv4SettingsSentences::sentChange(true), outcome), sentence);
}

void TestWording::noProposal()
{
    QFETCH(NoProposal, reason);
    QFETCH(QString, sentence);
    QCOMPARE(Wording::noProposal(reason), sentence);
}

void TestWording::listed()
{
    QFETCH(QStringList, items);
    QFETCH(QString, sentence);
    // The two locales can have different rules for joining a list, for instance about a comma
    // before the last item. The window's English has to be the same under both.
    for (const QLocale &english : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(english);
        QCOMPARE(Wording::listed(items), sentence);
    }
    // The default locale belongs to the whole process, so the later tests need it back.
    QLocale::setDefault(QLocale::c());
}

void TestWording::listed_inAnotherLanguage_isTheLocales()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString joined = Wording::listed({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Put back before the comparison, because a failed QCOMPARE returns at once and would leave
    // the other tests in German.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(joined, QStringLiteral("a, b und c"));
}

void TestWording::proposalNote_namesTheSettingsAndTheCaveat()
{
    // The note gives the address with its prefix length, the gateway, and the address once more in
    // the caveat: an address that did not answer just now is not proven to be free.
    QCOMPARE(Wording::proposalNote(Ipv4SettingsSentences::Proposal),
             QStringLiteral("Filled in 10.77.0.251/24 with gateway 10.77.0.254: no host answered for 10.77.0.251 just "
                            "now, but it may still belong to a DHCP pool or to a host that is switched off."));
}

void TestWording::proposalNote_saysWhyTheGatewayIsLeftOut()
{
    // Three sentences in a fixed order: what was filled in, why the gateway was left out, and the
    // caveat, which starts with a capital here because it follows a full stop rather than a colon.
    QCOMPARE(Wording::proposalNote(Ipv4SettingsSentences::ProposalWithoutGateway),
             QStringLiteral("Filled in 10.77.0.253/24 without the link's default gateway. The gateway 10.99.0.1 lies "
                            "outside the device's subnet 10.77.0.0/24, so the device could not reach other networks. "
                            "No host answered for 10.77.0.253 just now, but it may still belong to a DHCP pool or to a "
                            "host that is switched off."));
    // A copy of the same proposal with another reason, to show that the middle sentence follows
    // the fault and is not fixed text.
    AddressProposal atTheEdge = Ipv4SettingsSentences::ProposalWithoutGateway;
    atTheEdge.leftOutGateway = CutOff{CutOff::Field::Gateway, 0x0A4D00FF, CutOff::Fault::BroadcastOfSubnet, 0x0A4D0000,
                                      24};
    QVERIFY(Wording::proposalNote(atTheEdge).contains(
        QStringLiteral("The gateway 10.77.0.255 is the broadcast address of the subnet "
                       "10.77.0.0/24, so the device could not reach other networks.")));
}

void TestWording::searchStatus()
{
    QFETCH(QString, sentence);

    // The helper fetches the status from the current row, so it works only inside a test whose
    // table was filled by addMoments.
    QCOMPARE(Wording::searchStatus(SearchStatusSentences::fetchedStatus()), sentence);
}

void TestWording::searchStatus_namesConnectedLinksWithoutIPv4_data()
{
    QTest::addColumn<SearchStatus>("status");
    QTest::addColumn<QString>("sentence");

    // A status as constructed stands for a search still running with nothing listed, as the first
    // row's sentence shows.
    SearchStatus status;
    status.linksWithoutIPv4 = {QStringLiteral("enx00e04c680001")};
    // The same note has to follow whatever the search itself reports, so the rows put it behind
    // different beginnings.
    const QString note = QStringLiteral("enx00e04c680001 is connected but has no IPv4 address: devices on it cannot "
                                        "answer.");
    QTest::newRow("searching") << status << QStringLiteral("Searching\u2026 ") + note;
    // The row above holds its own copy of the status, so changing the variable now affects only
    // the rows that follow.
    status.listedDevices = 2;
    QTest::newRow("devices on another link") << status << QStringLiteral("2 devices. ") + note;
    // The cable straight to a device: no other interface could carry the search.
    SearchStatus refused;
    refused.refusal = SendFailure{SendFailure::Kind::NoInterface, {}};
    // With two links, each gets a full sentence of its own, in the order of the list; they are not
    // joined into one.
    refused.linksWithoutIPv4 = {QStringLiteral("enx00e04c680001"), QStringLiteral("eth1")};
    QTest::newRow("refused")
        << refused
        << QStringLiteral("The search could not be sent: no network interface can reach the devices ") + note
               + QStringLiteral(" eth1 is connected but has no IPv4 address: devices on it cannot answer.");
}

void TestWording::searchStatus_namesConnectedLinksWithoutIPv4()
{
    QFETCH(SearchStatus, status);
    QFETCH(QString, sentence);
    // Takes the whole status from the row, as this table is built here with a SearchStatus column.
    QCOMPARE(Wording::searchStatus(status), sentence);
}

void TestWording::searchStatusWithLosses()
{
    QFETCH(QString, sentence);

    // The table with losses has its own helper for fetching the status; the two must not be
    // swapped, since each reads the columns of its own table.
    QCOMPARE(Wording::searchStatus(SearchStatusSentences::fetchedLossStatus()), sentence);
}

void TestWording::webVerdict()
{
    QFETCH(WebVerdict, verdict);
    QFETCH(QString, sentence);

    // The verdict goes in as a finished value: what is tested is the sentence, not how the verdict
    // was reached.
    QCOMPARE(Wording::webVerdict(verdict), sentence);
}

void TestWording::addressCoverage()
{
    QFETCH(AddressCoverage, coverage);
    QFETCH(QString, sentence);

    // Likewise only the wording: the row supplies the coverage, and no address is looked up.
    QCOMPARE(Wording::addressCoverage(coverage), sentence);
}

void TestWording::misfit()
{
    QFETCH(bool, dhcp);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, mask);
    QFETCH(QList<LinkInterface>, answeredOn);
    QFETCH(QString, sentence);

    // The one test here that also runs the judgement behind the sentence: misfitReason looks at
    // the settings and at the links the device answered on. The gateway is the same in every row,
    // so the rows differ by DHCP, address, mask and links.
    const std::optional<Misfit> misfit = misfitReason({dhcp, address, mask, "0.0.0.0"}, answeredOn);
    // Settings that fit give no misfit, and the table expresses that as an empty sentence. The
    // optional must be checked before it is dereferenced.
    QCOMPARE(misfit ? Wording::misfit(*misfit) : QString(), sentence);
}

void TestWording::sendFailure_data()
{
    QTest::addColumn<SendFailure>("failure");
    QTest::addColumn<QString>("sentence");

    // A fragment without capital or full stop, because other sentences put it behind a colon, as
    // in "The search could not be sent: ...".
    QTest::newRow("no interface") << SendFailure{SendFailure::Kind::NoInterface, {}}
                                  << QStringLiteral("no network interface can reach the devices");
    // The system's reason is passed on word for word, with its own capital.
    QTest::newRow("the system's reason, as it gave it")
        << SendFailure{SendFailure::Kind::Refused, QStringLiteral("Network is unreachable")}
        << QStringLiteral("Network is unreachable");
}

void TestWording::sendFailure()
{
    QFETCH(SendFailure, failure);
    QFETCH(QString, sentence);

    QCOMPARE(Wording::sendFailure(failure), sentence);
}

void TestWording::proposalNote_saysNoGatewayForNone_data()
{
    QTest::addColumn<AddressProposal>("proposal");
    QTest::addColumn<QString>("sentence");
    // Starts in lower case, since in both rows it follows a colon.
    const QString caveat = QStringLiteral(
        "no host answered for 10.77.0.251 just now, but it may still belong to a DHCP "
        "pool or to a host that is switched off.");
    QTest::newRow("the link's gateway") << Ipv4SettingsSentences::Proposal
                                        << "Filled in 10.77.0.251/24 with gateway 10.77.0.254: " + caveat;
    QTest::newRow("a link without one") << AddressProposal{{false, "10.77.0.251", "255.255.255.0", "0.0.0.0"},
                                                           QStringLiteral("10.77.0.0/24")}
                                        << "Filled in 10.77.0.251/24 with no gateway: " + caveat;
}

void TestWording::proposalNote_saysNoGatewayForNone()
{
    QFETCH(AddressProposal, proposal);
    QFETCH(QString, sentence);
    QCOMPARE(Wording::proposalNote(proposal), sentence);
    // Nor does the sentence for a gateway left out name the 0.0.0.0 put in its place.
    QVERIFY(!Wording::proposalNote(Ipv4SettingsSentences::ProposalWithoutGateway).contains(QStringLiteral("0.0.0.0")));
}

void TestWording::differences_nameEachValueNotAsSent_data()
{
    QTest::addColumn<SettingsChange>("sent");
    QTest::addColumn<Ipv4Settings>("reported");
    QTest::addColumn<QString>("sentence");
    using Ipv4SettingsSentences::sentChange;
    // The change most rows start from. Each row then varies what the device reports, so that the
    // sentence can name only what was varied.
    const SettingsChange toStatic = sentChange(false, "192.0.2.50", "255.255.255.0", "192.0.2.1");

    QTest::newRow("the address") << toStatic << Ipv4Settings{false, "192.0.2.5", "255.255.255.0", "192.0.2.1"}
                                 << QStringLiteral("Different from what was sent: the address (192.0.2.5 instead of "
                                                   "192.0.2.50).");
    QTest::newRow("the mask and the gateway")
        << toStatic << Ipv4Settings{false, "192.0.2.50", "255.255.0.0", "0.0.0.0"}
        << QStringLiteral("Different from what was sent: the subnet mask (255.255.0.0 instead of 255.255.255.0) and "
                          "the gateway (0.0.0.0 instead of 192.0.2.1).");
    // The flag alone differs: on is what the device reports, off is what was sent. The equal
    // values are not mentioned.
    QTest::newRow("DHCP, where static settings were sent")
        << toStatic << Ipv4Settings{true, "192.0.2.50", "255.255.255.0", "192.0.2.1"}
        << QStringLiteral("Different from what was sent: DHCP (on instead of off).");
    // All four at once, which also checks the commas between the earlier entries.
    QTest::newRow("everything")
        << toStatic << Ipv4Settings{true, "192.0.2.5", "255.255.0.0", "192.0.2.254"}
        << QStringLiteral("Different from what was sent: DHCP (on instead of off), the address (192.0.2.5 instead "
                          "of 192.0.2.50), the subnet mask (255.255.0.0 instead of 255.255.255.0) and the gateway "
                          "(192.0.2.254 instead of 192.0.2.1).");
    // Under DHCP the command carries no values: only the flag can differ.
    QTest::newRow("static settings, where DHCP was sent")
        << sentChange(true) << Ipv4Settings{false, "192.0.2.5", "255.255.255.0", "192.0.2.1"}
        << QStringLiteral("Different from what was sent: DHCP (off instead of on).");
    // Values are compared as text: 050 and 50 differ, even though a reader may take them for the
    // same number.
    QTest::newRow("a text the device writes its own way")
        << toStatic << Ipv4Settings{false, "192.0.2.050", "255.255.255.0", "192.0.2.1"}
        << QStringLiteral("Different from what was sent: the address (192.0.2.050 instead of 192.0.2.50).");
    // The device reports exactly what was sent, so there is no sentence at all, not one saying
    // that nothing differs.
    QTest::newRow("nothing") << toStatic << toStatic.settings << QString();
}

void TestWording::differences_nameEachValueNotAsSent()
{
    QFETCH(SettingsChange, sent);
    QFETCH(Ipv4Settings, reported);
    QFETCH(QString, sentence);
    // The order of the arguments matters: the sentence quotes the reported value first and the
    // sent one after "instead of".
    QCOMPARE(Wording::differences(sent, reported), sentence);
}

// Makes a QCoreApplication only: the sentences need neither widgets nor a display.
QTEST_GUILESS_MAIN(TestWording)
#include "tst_wording.moc"
