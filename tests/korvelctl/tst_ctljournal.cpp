/*
 * Runs korvelctl's set, undo and history commands in process and checks exit status, printed text
 * and what reached the device. The tests that send go through run(), which builds a new CtlProgram
 * each time, so two commands in one test share just the journal file and the simulator process.
 * The tests of history write the journal by hand and hand the program empty device links. The
 * command line tests stop at readCommandLine() and inspect the variant it returns. A function
 * whose name ends in _data supplies the rows for the test it is named after.
 */
#include "changejournal.h"
#include "ctlrun.h"
#include "simulatorprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The copies need no spacing on loopback, and the simulator answers each round at once.
constexpr DeviceTimings CtlTimings{
    {1ms, {30ms, ShortDeviceTimings.save.confirmation.rounds}}, ShortDeviceTimings.inspection, 10ms};

const QDateTime Changed(QDate(2027, 1, 3), QTime(22, 3, 46, 120), Qt::UTC);

// Builds a record in which just the key, device ID, settings and outcome vary; the rest is
// constant because the expected outputs contain it literally. Passing {} as the outcome gives a
// change that has none yet.
JournalEntry entry(const QString &change, const QByteArray &id, const Ipv4Settings &before, const Ipv4Settings &after,
                   std::optional<ChangeOutcome> outcome)
{
    return {change, Changed, u"korvelctl"_s, u"ops"_s, u"site-a"_s, u"eth0"_s, id, before, after, outcome};
}

// Replaces the whole content of the file, since WriteOnly on its own truncates. The file is closed
// when the function returns, so the text is on disk before a program reads it.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failed QVERIFY would return from this helper alone and let the test go on with a missing
    // file; qFatal ends the test program instead. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// korvelctl's journal: what set records, what history prints of it, what undo sends from it.
class TestCtlJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void set_withAJournalThatCannotBeWritten_sendsNothing();
    void set_thenUndo_sendsTheSettingsReportedBefore();
    void undo_withoutAConfirmedChange_sendsNothing();
    void undo_ofADeviceThatReportsOtherSettings_sendsOnlyWithForce();
    void history_formats_data();
    void history_formats();
    void history_namesTheLinesItPassesOver();
    void commandLine_readsHistoryAndUndo_data();
    void commandLine_readsHistoryAndUndo();
    void commandLine_refusesWhatTheyDoNotTake_data();
    void commandLine_refusesWhatTheyDoNotTake();

private:
    // An empty journal argument stands for the member of the same name, so a test passes a path
    // only when it wants a different journal.
    CtlRun run(const SimulatorProcess &simulator, const QStringList &arguments, const QString &journal = {});
    // Owns the directory that holds the files of the current test; destroying the QTemporaryDir
    // removes the directory and its contents.
    std::unique_ptr<QTemporaryDir> folder;
    // Just a path inside the folder: init() creates no file there, so a test starts with no
    // journal until a command or write() makes one.
    QString journal;
};

// Qt Test calls this before each test function and before each data row, so no row sees the
// changes another one recorded. Assigning the new folder deletes the previous one.
void TestCtlJournal::init()
{
    folder = std::make_unique<QTemporaryDir>();
    journal = folder->filePath(u"changes.jsonl"_s);
}

CtlRun TestCtlJournal::run(const SimulatorProcess &simulator, const QStringList &arguments, const QString &path)
{
    // The links are taken from the simulator once and kept in the lambda, which returns them
    // whenever the program asks. The program is a temporary that ends with this statement, so
    // whatever a later undo knows of this run has to come from the journal.
    return CtlProgram([links = simulator.links()] { return links; }, 80, LoopbackRoute::target, CtlTimings, {},
                      path.isEmpty() ? journal : path)
        .run(arguments);
}

// A set must have its journal before it sends: the device is there and answers the search, yet no
// command may follow once the journal fails to open.
void TestCtlJournal::set_withAJournalThatCannotBeWritten_sendsNothing()
{
    SimulatorProcess simulator({"--device", "0A,0,10.77.0.5,255.255.255.0,10.77.0.1,First"});
    // A regular file takes the place of the journal's parent directory, so opening a path below it
    // fails with "Not a directory". Unlike removed write permission, this also fails for root.
    write(folder->filePath(u"file"_s), "not a folder");
    const QString unwritable = folder->filePath(u"file/changes.jsonl"_s);
    const CtlRun result = run(simulator, {"set", "0A", "--dhcp"}, unwritable);
    QCOMPARE(result.status, int(SendRefused));
    QCOMPARE(result.errors, "korvelctl: the journal " + unwritable.toUtf8()
                                + " cannot be written: Not a directory; nothing was sent\n");
    QCOMPARE(simulator.received(), QByteArrayList{"0 1 "}); // the search alone
}

void TestCtlJournal::set_thenUndo_sendsTheSettingsReportedBefore()
{
    SimulatorProcess simulator({"--device", "0A,0,10.77.0.5,255.255.255.0,10.77.0.1,First"});
    QCOMPARE(run(simulator, {"set", "0a", "--static", "10.77.0.15", "255.255.255.0", "10.77.0.1"}).status,
             int(Success));
    // The ID is typed as 0a for the set and 00A here. Both mean device 0A, which is how the output
    // writes it, so the lookup in the journal must go by value and not by spelling.
    const CtlRun undone = run(simulator, {"undo", "00A"});
    QCOMPARE(undone.status, int(Success));
    // The time of the change follows this prefix and differs from run to run, so the output is
    // compared at its start and its end only.
    QVERIFY2(undone.output.startsWith("0A: undoing the change of "), undone.output.constData());
    QVERIFY(undone.output.endsWith("\n0A: confirmed static 10.77.0.5 255.255.255.0 10.77.0.1\n"));
    QCOMPARE(simulator.linesStartingWith("applied").last(),
             QByteArray("applied 0A static 10.77.0.5 255.255.255.0 10.77.0.1"));

    // The undo is a change of its own, which a second undo takes back.
    const CtlRun history = run(simulator, {"history", "0A", "--format", "json"});
    // Oldest change first: index 0 is the set from .5 to .15 and index 1 the undo from .15 to .5.
    // The second undo takes the latest one, so it sends .15 again.
    const QJsonArray changes = QJsonDocument::fromJson(history.output).array();
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[1]["before"]["address"].toString(), u"10.77.0.15"_s);
    QCOMPARE(changes[1]["after"]["address"].toString(), u"10.77.0.5"_s);
    QCOMPARE(changes[1]["outcome"].toString(), u"confirmed"_s);
    QCOMPARE(run(simulator, {"undo", "0A"}).status, int(Success));
    QCOMPARE(simulator.linesStartingWith("applied").last(),
             QByteArray("applied 0A static 10.77.0.15 255.255.255.0 10.77.0.1"));
}

void TestCtlJournal::undo_withoutAConfirmedChange_sendsNothing()
{
    // The device still answers searches but ignores commands, so the set is sent and ends without
    // confirmation. The journal then knows of a change, but not of a confirmed one.
    SimulatorProcess simulator({"--device", "0A,0,10.77.0.5,255.255.255.0,10.77.0.1,Deaf", "--ignore-commands", "0A"});
    QCOMPARE(run(simulator, {"set", "0A", "--dhcp"}).status, int(NoConfirmation));
    // Counted after the set, whose own messages must not matter. An unchanged count at the end
    // shows that the undo gave up on the journal alone, without even a search.
    const qsizetype received = simulator.received().size();
    const CtlRun undone = run(simulator, {"undo", "0A"});
    QCOMPARE(undone.status, int(InvalidArguments));
    QCOMPARE(undone.errors,
             "korvelctl: no confirmed change of 0A is recorded in " + journal.toUtf8() + "; nothing was sent\n");
    QCOMPARE(simulator.received().size(), received);
}

void TestCtlJournal::undo_ofADeviceThatReportsOtherSettings_sendsOnlyWithForce()
{
    SimulatorProcess simulator({"--device", "0A,0,10.77.0.5,255.255.255.0,10.77.0.1,First"});
    QCOMPARE(run(simulator, {"set", "0A", "--static", "10.77.0.15", "255.255.255.0", "10.77.0.1"}).status,
             int(Success));
    // Changed since by someone whose journal is another.
    QCOMPARE(run(simulator, {"set", "0A", "--dhcp"}, folder->filePath(u"theirs.jsonl"_s)).status, int(Success));
    // Marks where the messages of the refused undo begin; mid(received) below leaves out those of
    // the two sets.
    const qsizetype received = simulator.received().size();
    const CtlRun refused = run(simulator, {"undo", "0A"});
    QCOMPARE(refused.status, int(InvalidArguments));
    // The expected text breaks off after the first digit of the year, because the time of the
    // change is the real one. The rest of the message is checked by its ending.
    QVERIFY2(refused.errors.startsWith("korvelctl: 0A reports DHCP now, not the static 10.77.0.15 255.255.255.0 "
                                       "10.77.0.1 its change of 2"),
             refused.errors.constData());
    QVERIFY(refused.errors.endsWith("; nothing was sent; --force sends the earlier settings anyway\n"));
    QVERIFY(simulator.received().mid(received) == QByteArrayList{"0 1 "}); // the search alone

    QCOMPARE(run(simulator, {"undo", "0A", "--force"}).status, int(Success));
    QCOMPARE(simulator.linesStartingWith("applied").last(),
             QByteArray("applied 0A static 10.77.0.5 255.255.255.0 10.77.0.1"));
}

void TestCtlJournal::history_formats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("printed");
    // Columns are as wide as their longest cell plus two spaces. The escaped ID has seven
    // characters, so ID takes nine here, but four in the next row, where 0B is alone. A missing
    // outcome shows as "-", and the escape byte as the text \x1b, so it can't act on a terminal.
    QTest::newRow("table")
        << QStringList{"history"}
        << QByteArray("TIME                      ID       OUTCOME    BEFORE                                        "
                      "AFTER                                      PROGRAM    USER  HOST    INTERFACE\n"
                      "2027-01-03T22:03:46.120Z  0A       confirmed  static 192.168.5.5 255.255.255.0 192.168.5.1  "
                      "DHCP                                       korvelctl  ops   site-a  eth0\n"
                      "2027-01-03T22:03:46.120Z  0B       -          DHCP                                          "
                      "static 10.77.0.50 255.255.255.0 10.77.0.1  korvelctl  ops   site-a  eth0\n"
                      "2027-01-03T22:03:46.120Z  \\x1b[2J  confirmed  DHCP                                          "
                      "DHCP                                       korvelctl  ops   site-a  eth0\n");
    // 000b finds the change recorded as 0B, since the filter compares the value of the ID.
    QTest::newRow("one device, by the ID's value")
        << QStringList{"history", "000b"}
        << QByteArray("TIME                      ID  OUTCOME  BEFORE  AFTER                                      "
                      "PROGRAM    USER  HOST    INTERFACE\n"
                      "2027-01-03T22:03:46.120Z  0B  -        DHCP    static 10.77.0.50 255.255.255.0 10.77.0.1  "
                      "korvelctl  ops   site-a  eth0\n");
    // A missing outcome is null here, and the address, mask and gateway are kept beside "dhcp":
    // true, whereas the table shows DHCP alone.
    QTest::newRow("json")
        << QStringList{"history", "0B", "--format", "json"}
        << QByteArray("[\n"
                      "  {\"time\": \"2027-01-03T22:03:46.120Z\", \"id\": \"0B\", \"outcome\": null, \"before\": "
                      "{\"dhcp\": true, \"address\": \"10.77.0.9\", \"mask\": \"255.255.255.0\", \"gateway\": "
                      "\"10.77.0.1\"}, \"after\": {\"dhcp\": false, \"address\": \"10.77.0.50\", \"mask\": "
                      "\"255.255.255.0\", \"gateway\": \"10.77.0.1\"}, \"program\": \"korvelctl\", \"user\": \"ops\", "
                      "\"host\": \"site-a\", \"interface\": \"eth0\"}\n"
                      "]\n");
    // Rows end in \r\n and a missing outcome is an empty field. The value =1,2 gets a leading
    // apostrophe, which keeps a spreadsheet from taking it for a formula, and quotes because of
    // its comma.
    QTest::newRow("csv")
        << QStringList{"history", "--format", "csv"}
        << QByteArray(
               "time,id,outcome,before_dhcp,before_address,before_mask,before_gateway,after_dhcp,after_address,after_"
               "mask,after_gateway,program,user,host,interface\r\n"
               "2027-01-03T22:03:46.120Z,0A,confirmed,0,192.168.5.5,255.255.255.0,192.168.5.1,1,10.77.0.9,255.255.255."
               "0,10.77.0.1,korvelctl,ops,site-a,eth0\r\n"
               "2027-01-03T22:03:46.120Z,0B,,1,10.77.0.9,255.255.255.0,10.77.0.1,0,10.77.0.50,255.255.255.0,10.77.0.1,"
               "korvelctl,ops,site-a,eth0\r\n"
               "2027-01-03T22:03:46.120Z,\\x1b[2J,confirmed,1,\"'=1,2\",,,1,\"'=1,2\",,,korvelctl,ops,site-a,eth0\r\n");
}

// A change recorded, one whose outcome never came, and one with a hostile ID and values.
void TestCtlJournal::history_formats()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, printed);
    const Ipv4Settings dhcp(true, "10.77.0.9", "255.255.255.0", "10.77.0.1");
    const Ipv4Settings hostile(true, "=1,2", "", "");
    // The lines are joined without separators, so each journalLine() has to bring its own line
    // end. The keys c1 to c3 differ, which keeps the three records separate changes.
    write(journal, journalLine(entry(u"c1"_s, "0A", Ipv4Settings(false, "192.168.5.5", "255.255.255.0", "192.168.5.1"),
                                     dhcp, ChangeOutcome::Confirmed))
                       + journalLine(entry(u"c2"_s, "0B", dhcp,
                                           Ipv4Settings(false, "10.77.0.50", "255.255.255.0", "10.77.0.1"), {}))
                       + journalLine(entry(u"c3"_s, "\x1b[2J", hostile, hostile, ChangeOutcome::Confirmed)));
    // Reading the journal needs no device, so no simulator is started and the links are empty.
    const CtlRun result = CtlProgram([] { return DeviceLinks({}, {}); }, 80, LoopbackRoute::target, CtlTimings, {},
                                     journal)
                              .run(arguments);
    QCOMPARE(result.status, int(Success));
    QCOMPARE(result.errors, QByteArray());
    QCOMPARE(result.output, printed);
}

void TestCtlJournal::history_namesTheLinesItPassesOver()
{
    const Ipv4Settings dhcp(true, "10.77.0.9", "255.255.255.0", "10.77.0.1");
    // The file with the suffix .1 holds the older part: a foreign line, then change c1 still
    // without an outcome. The current journal has c1 again, now confirmed, and the last row
    // printed must show that outcome.
    write(journal + u".1"_s, "{\"note\": \"foreign\"}\n" + journalLine(entry(u"c1"_s, "0A", dhcp, dhcp, {})));
    const QByteArray outcome = journalLine(entry(u"c1"_s, "0A", dhcp, dhcp, ChangeOutcome::Confirmed));
    // The second line is the first 40 bytes of a record, as a write cut short would leave it. It
    // must be reported and passed over without losing the whole line before it.
    write(journal, outcome + outcome.left(40));
    const CtlRun result = CtlProgram([] { return DeviceLinks({}, {}); }, 80, LoopbackRoute::target, CtlTimings, {},
                                     journal)
                              .run({"history", "--format", "csv"});
    QCOMPARE(result.status, int(Success));
    // Messages name file and line, counted from 1, with the older file first. Passing lines over
    // leaves the status at Success.
    QCOMPARE(result.errors, "korvelctl: " + journal.toUtf8() + ".1:1: not a change, passed over\nkorvelctl: "
                                + journal.toUtf8() + ":2: not a change, passed over\n");
    QVERIFY(result.output.endsWith("\r\n2027-01-03T22:03:46.120Z,0A,confirmed,1,10.77.0.9,255.255.255.0,10.77.0.1,1,"
                                   "10.77.0.9,255.255.255.0,10.77.0.1,korvelctl,ops,site-a,eth0\r\n"));
}

// One table serves both commands. History rows fill the undo columns with false, 0 and an empty
// list, which the test never compares.
void TestCtlJournal::commandLine_readsHistoryAndUndo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<HistoryFormat>("format"); // history's
    QTest::addColumn<bool>("force");           // undo's, and the next two
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QStringList>("interfaces");
    QTest::newRow("history") << QStringList{"history"} << QByteArray() << HistoryFormat::Table << false << 0
                             << QStringList();
    // The ID is expected as typed, leading zeros and lower case included; parsing doesn't
    // normalise it.
    QTest::newRow("history of one, as CSV")
        << QStringList{"history", "--format", "csv", "00a1b2"} << QByteArray("00a1b2") << HistoryFormat::Csv << false
        << 0 << QStringList();
    QTest::newRow("history as JSON") << QStringList{"history", "--format=json"} << QByteArray() << HistoryFormat::Json
                                     << false << 0 << QStringList();
    // Without --wait an undo waits 2000 ms, and without --interface its list is empty.
    QTest::newRow("undo") << QStringList{"undo", "1F"} << QByteArray("1F") << HistoryFormat::Table << false << 2000
                          << QStringList();
    // Options may stand before or after the ID and take their value after a space or "=". A
    // repeated --interface adds to the list in order, and 0.5 seconds becomes 500 ms.
    QTest::newRow("undo with every option")
        << QStringList{"undo", "--force", "1F", "--wait", "0.5", "--interface", "eth0", "--interface=wlan0"}
        << QByteArray("1F") << HistoryFormat::Table << true << 500 << QStringList{"eth0", "wlan0"};
}

void TestCtlJournal::commandLine_readsHistoryAndUndo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, id);
    QFETCH(HistoryFormat, format);
    QFETCH(bool, force);
    QFETCH(int, waitMs);
    QFETCH(QStringList, interfaces);
    // The result needs a name, because get_if returns pointers into it that are used until the end
    // of the test.
    const auto read = readCommandLine(arguments);
    const Invocation *invoked = std::get_if<Invocation>(&read);
    QVERIFY(invoked);
    // Returns early for history, since its invocation is a different alternative and the checks
    // below would find no UndoInvocation in it.
    if (arguments.first() == u"history") {
        const auto *history = std::get_if<HistoryInvocation>(invoked);
        QVERIFY(history);
        QCOMPARE(history->id, id);
        QCOMPARE(history->format, format);
        return;
    }
    const auto *undo = std::get_if<UndoInvocation>(invoked);
    QVERIFY(undo);
    QCOMPARE(undo->id, id);
    QCOMPARE(undo->force, force);
    QCOMPARE(undo->wait, std::chrono::milliseconds(waitMs));
    QCOMPARE(undo->interfaces, interfaces);
}

// Help is listed with the refusals because both end before any command runs, help with Success and
// a refusal with InvalidArguments.
void TestCtlJournal::commandLine_refusesWhatTheyDoNotTake_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("printed"); // the start of its output, or of its errors when refused
    QTest::newRow("history --help") << QStringList{"history", "--help"} << int(Success)
                                    << QByteArray("Usage: korvelctl history [ID] [--format table|json|csv]\n");
    QTest::newRow("help undo") << QStringList{"help", "undo"} << int(Success)
                               << QByteArray("Usage: korvelctl undo ID [--force] [--wait SECONDS]");
    QTest::newRow("history of two") << QStringList{"history", "0A", "0B"} << int(InvalidArguments)
                                    << QByteArray("korvelctl: unexpected argument '0B'\n");
    // A prefix with no digits after it has no value, so it is refused and not read as zero.
    QTest::newRow("history of no ID") << QStringList{"history", "0x"} << int(InvalidArguments)
                                      << QByteArray("korvelctl: the ID \"0x\" is not a device ID");
    QTest::newRow("history as XML") << QStringList{"history", "--format", "xml"} << int(InvalidArguments)
                                    << QByteArray("korvelctl: --format takes table, json or csv\n");
    // The option exists, but for undo: each command accepts its own options only. The last row
    // checks the same for --dhcp, which belongs to set.
    QTest::newRow("history waits for nothing") << QStringList{"history", "--wait", "1"} << int(InvalidArguments)
                                               << QByteArray("korvelctl: Unknown option '--wait'");
    QTest::newRow("undo of nothing") << QStringList{"undo"} << int(InvalidArguments)
                                     << QByteArray("korvelctl: undo needs the ID of a device\n");
    QTest::newRow("undo, no wait") << QStringList{"undo", "0A", "--wait", "0"} << int(InvalidArguments)
                                   << QByteArray("korvelctl: --wait takes a number of seconds");
    QTest::newRow("undo to DHCP") << QStringList{"undo", "0A", "--dhcp"} << int(InvalidArguments)
                                  << QByteArray("korvelctl: Unknown option '--dhcp'");
}

void TestCtlJournal::commandLine_refusesWhatTheyDoNotTake()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, printed);
    const auto read = readCommandLine(arguments);
    const EarlyExit *exit = std::get_if<EarlyExit>(&read);
    QVERIFY(exit);
    QCOMPARE(exit->status, status);
    // The status decides which stream is examined: help goes to standard output, a refusal to
    // standard error. Only the start is compared, so the text after it may change freely.
    const QByteArray &text = status == Success ? exit->standardOutput : exit->standardError;
    QVERIFY2(text.startsWith(printed), text.constData());
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCtlJournal)
#include "tst_ctljournal.moc"
