/*
 * Checks the journal of settings changes, from the text of one line up to questions asked of the
 * whole record. A change takes two lines: begin() writes one without an outcome, finish() adds one
 * with it, and end() closes the batch. readJournal() joins the lines of a change again, takes in
 * the older file with ".1" at its end before the current one, and lists what it could not read as
 * skipped. lastConfirmedChange() searches such a record, while stillReports() compares two
 * settings directly. The tests share one temporary folder but use different file names in it, and
 * one of them starts separate writer programs to have real concurrency.
 */
#include "changejournal.h"
#include "korveldevice.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The new settings come first and the reported ones second, the reverse of the journal's order:
// change("0A", After, Before) is read back with Before as `before` and After as `after`.
SettingsChange change(const QByteArray &id, const Ipv4Settings &settings, const Ipv4Settings &reported,
                      const QString &link = u"eth0"_s)
{
    SettingsChange made;
    made.id = id;
    made.settings = settings;
    made.reported = reported;
    made.interfaces = {LinkInterface(2, link)};
    return made;
}

// The two share their mask and differ in address and gateway, so a mix-up of before and after
// cannot go unnoticed.
const Ipv4Settings Before(false, "192.168.5.5", "255.255.255.0", "192.168.5.1");
const Ipv4Settings After(false, "10.77.0.50", "255.255.255.0", "10.77.0.1");

// A file that cannot be opened gives no lines, just as an empty one does; the concurrency test
// depends on this where no older file exists.
QByteArrayList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The final newline leaves an empty piece at the end: "a\nb\n" splits into "a", "b" and "".
    // Only that one is dropped, so a blank line further up or a last line without its newline
    // stays visible.
    QByteArrayList lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Keeps the permission bits along with set-ID and sticky. A path that cannot be examined gives 0,
// which no test here expects, so it fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// For tests that expect a readable journal. A failure ends the whole program through qFatal(),
// since a QVERIFY in a helper would only return from the helper.
JournalRecord read(const QString &path)
{
    auto record = readJournal(path);
    if (const JournalFailure *failure = std::get_if<JournalFailure>(&record))
        qFatal("cannot read %s: %s", qPrintable(failure->path), qPrintable(failure->reason));
    return std::get<JournalRecord>(std::move(record));
}

} // namespace

class TestChangeJournal : public QObject
{
    Q_OBJECT

private slots:
    void line_readsBackAsItsEntry_data();
    void line_readsBackAsItsEntry();
    void line_otherThanAChange_isNone_data();
    void line_otherThanAChange_isNone();
    void begin_writesEachChangeBeforeItsOutcome();
    void journal_isTheOwnersAlone();
    void journal_thatCannotBeWritten_saysWhichAndWhy();
    void rotation_keepsOneOlderFileOfWholeChanges();
    void twoProcessesAtOnce_neverInterleaveALine_data();
    void twoProcessesAtOnce_neverInterleaveALine();
    void record_passesOverTornAndForeignLines();
    void lastConfirmedChange_isTheLatestTheDeviceConfirmed();
    void stillReports_comparesByValueAndDhcpByItsFlag_data();
    void stillReports_comparesByValueAndDhcpByItsFlag();

private:
    // Lives as long as the test object and is deleted with it. Every slot and row sees the same
    // folder, so a new test needs a file name of its own.
    QTemporaryDir folder;
};

void TestChangeJournal::line_readsBackAsItsEntry_data()
{
    QTest::addColumn<JournalEntry>("entry");
    // The 120 milliseconds are there on purpose: a format that stops at whole seconds would not
    // give back an equal entry.
    const QDateTime time(QDate(2027, 1, 3), QTime(22, 3, 46, 120), Qt::UTC);
    QTest::newRow("static, before the send")
        << JournalEntry{u"c1"_s, time, u"korvelctl"_s, u"ops"_s, u"site-a"_s, u"eth0"_s, "00A1B2", Before, After, {}};
    // The settings for DHCP carry empty texts, which have to come back empty, and the interface
    // text names two links in one field.
    QTest::newRow("to DHCP, confirmed") << JournalEntry{u"c2"_s,
                                                        time,
                                                        u"korvel-admin"_s,
                                                        u"ops"_s,
                                                        u"site-a"_s,
                                                        u"eth0,wlan0"_s,
                                                        "0C",
                                                        Before,
                                                        Ipv4Settings(true, "", "", ""),
                                                        ChangeOutcome::Confirmed};
    // What a device says goes back to it byte for byte, whatever its bytes are.
    QTest::newRow("a device's bytes that are not UTF-8, controls and backslashes")
        << JournalEntry{u"c3"_s,         time,
                        u"korvelctl"_s,  u"o\"ps"_s,
                        u"h\u202Eost"_s, u"eth\\0"_s,
                        "0A\xff",        Ipv4Settings(false, "1.2.3.4\x1b[2J", "255.255.255.0\\x41", "\xc3\x28"),
                        After,           ChangeOutcome::Interrupted};
}

void TestChangeJournal::line_readsBackAsItsEntry()
{
    QFETCH(JournalEntry, entry);
    const QByteArray line = journalLine(entry);
    QVERIFY(line.endsWith('\n'));
    // The journal is split at newlines, so one inside a line would tear the entry in two.
    QCOMPARE(line.count('\n'), 1);
    // journalEntry() takes the line without its newline, as linesOf() hands it out.
    QCOMPARE(journalEntry(line.chopped(1)), std::optional(entry));
}

void TestChangeJournal::line_otherThanAChange_isNone_data()
{
    QTest::addColumn<QByteArray>("line");
    // Each row below damages this valid line in one way. The replacements depend on the exact
    // spelling, down to the space after a colon; if that changed they would replace nothing, the
    // line would still be valid and the row would fail.
    const QByteArray whole = journalLine(JournalEntry{u"c1"_s, QDateTime::currentDateTimeUtc(), u"korvelctl"_s,
                                                      u"ops"_s, u"h"_s, u"eth0"_s, "0A", Before, After,
                                                      ChangeOutcome::Confirmed})
                                 .chopped(1);
    QTest::newRow("torn") << whole.left(whole.size() / 2);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("changed 0A to DHCP");
    QTest::newRow("an array") << QByteArray("[1, 2]");
    QTest::newRow("no ID") << QByteArray(whole).replace("\"id\": \"0A\", ", "");
    QTest::newRow("an outcome nobody names") << QByteArray(whole).replace("\"confirmed\"", "\"done\"");
    QTest::newRow("a time that is none") << QByteArray(whole).replace("\"time\": \"2", "\"time\": \"x");
    // Replaces every occurrence, so the settings before and after both lose their mask.
    QTest::newRow("settings without their mask") << QByteArray(whole).replace("\"mask\"", "\"netmask\"");
}

void TestChangeJournal::line_otherThanAChange_isNone()
{
    QFETCH(QByteArray, line);
    QCOMPARE(journalEntry(line), std::nullopt);
}

void TestChangeJournal::begin_writesEachChangeBeforeItsOutcome()
{
    const QString path = folder.filePath(u"begin.jsonl"_s);
    ChangeJournal journal(path, JournalAuthor::of(u"korvelctl"_s));
    // One call begins both changes, and their positions, 0 and 1, are what finish() takes later.
    QCOMPARE(journal.begin({change("0A", After, Before), change("0B", Ipv4Settings(true, "", "", ""), After)}),
             std::nullopt);
    // Both first lines are there before anything is sent.
    QByteArrayList lines = linesOf(path);
    QCOMPARE(lines.size(), 2);
    const std::optional<JournalEntry> first = journalEntry(lines[0]);
    QVERIFY(first);
    // A missing outcome is what marks a change as begun but not finished, which is all that would
    // remain if the program died while sending.
    QCOMPARE(first->outcome, std::nullopt);
    QCOMPARE(first->id, QByteArray("0A"));
    QCOMPARE(first->before, Before);
    QCOMPARE(first->after, After);
    QCOMPARE(first->program, u"korvelctl"_s);
    // The name belongs to the effective user ID, not to a variable in the environment.
    QCOMPARE(first->user, QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    QCOMPARE(first->interface, u"eth0"_s);
    QCOMPARE(first->time.timeSpec(), Qt::UTC);
    QVERIFY(lines[0].contains("Z\""));

    // Finished in reverse to show that the number picks the change, not the order of the calls.
    QCOMPARE(journal.finish(1, ChangeOutcome::NotConfirmed), std::nullopt);
    QCOMPARE(journal.finish(0, ChangeOutcome::Confirmed), std::nullopt);
    journal.end();
    lines = linesOf(path);
    // Two lines from begin() and one from each finish(): outcomes are appended and the first lines
    // stay as they were.
    QCOMPARE(lines.size(), 4);
    const JournalRecord record = read(path);
    QCOMPARE(record.skipped.size(), 0);
    // The four lines come back as two changes in the order they were begun, though the second was
    // finished first.
    QCOMPARE(record.changes.size(), 2);
    QCOMPARE(record.changes[0].id, QByteArray("0A"));
    QCOMPARE(record.changes[0].outcome, ChangeOutcome::Confirmed);
    QCOMPARE(record.changes[1].id, QByteArray("0B"));
    QCOMPARE(record.changes[1].outcome, ChangeOutcome::NotConfirmed);
    // Each change has an identifier of its own even within one call of begin(); it ties the two
    // lines of a change together.
    QVERIFY(record.changes[0].change != record.changes[1].change);
    // Once ended, nothing more goes to that change.
    QVERIFY(journal.finish(0, ChangeOutcome::Refused));
}

void TestChangeJournal::journal_isTheOwnersAlone()
{
    const QString path = folder.filePath(u"state/korvel-admin/changes.jsonl"_s);
    // With a mask of 0 the files get exactly the modes the journal asks for; a usual mask could
    // hide that it asks for too much. The old mask is restored before the first check, because a
    // failing check returns from the function at once.
    const mode_t before = ::umask(0);
    ChangeJournal journal(path, JournalAuthor::of(u"korvel-admin"_s));
    const std::optional<JournalFailure> failure = journal.begin({change("0A", After, Before)});
    ::umask(before);
    QCOMPARE(failure, std::nullopt);
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(modeOf(folder.filePath(u"state/korvel-admin"_s)), mode_t(0700));
    // The folder above was missing as well, so it was created along the way and has to be just as
    // closed.
    QCOMPARE(modeOf(folder.filePath(u"state"_s)), mode_t(0700));
}

void TestChangeJournal::journal_thatCannotBeWritten_saysWhichAndWhy()
{
    // A file where its folder should be: no user can write there, root included.
    QFile blocker(folder.filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // The path treats a regular file as a folder, so it can be neither opened nor created.
    const QString path = blocker.fileName() + u"/changes.jsonl"_s;
    ChangeJournal journal(path, JournalAuthor::of(u"korvelctl"_s));
    const std::optional<JournalFailure> failure = journal.begin({change("0A", After, Before)});
    QVERIFY(failure);
    QCOMPARE(failure->path, path);
    QVERIFY(!failure->reason.isEmpty());
    QVERIFY(journal.finish(0, ChangeOutcome::Confirmed));
}

void TestChangeJournal::rotation_keepsOneOlderFileOfWholeChanges()
{
    const QString path = folder.filePath(u"rotated.jsonl"_s);
    // Past the size after every change: each begin rotates the one before out.
    ChangeJournal journal(path, JournalAuthor::of(u"korvelctl"_s), 1);
    // The limit of 1 byte is passed by any content. The begin of 02 moves 01 to ".1", and the
    // begin of 03 moves 02 there in place of 01, which is then gone.
    for (const QByteArray id : {"01", "02", "03"}) {
        QCOMPARE(journal.begin({change(id, After, Before)}), std::nullopt);
        QCOMPARE(journal.finish(0, ChangeOutcome::Confirmed), std::nullopt);
        journal.end();
    }
    // A line that cannot be read gives an empty ID instead of being left out, so it would upset
    // the comparisons below.
    const auto idsIn = [](const QString &file) {
        QByteArrayList ids;
        for (const QByteArray &line : linesOf(file))
            ids.append(journalEntry(line).value_or(JournalEntry{}).id);
        return ids;
    };
    // The ID appears twice because both lines of a change stay in one file: rotation happens at a
    // begin, never between a begin and its finish.
    QCOMPARE(idsIn(path + u".1"_s), QByteArrayList({"02", "02"}));
    QCOMPARE(idsIn(path), QByteArrayList({"03", "03"}));
    QVERIFY(!QFile::exists(path + u".2"_s));
    // The reader puts the older file first, so the changes come out in the order they were made.
    const JournalRecord record = read(path);
    QCOMPARE(record.changes.size(), 2);
    QCOMPARE(record.changes[0].id, QByteArray("02"));
    QCOMPARE(record.changes[1].id, QByteArray("03"));
}

void TestChangeJournal::twoProcessesAtOnce_neverInterleaveALine_data()
{
    QTest::addColumn<qint64>("rotationSize");
    // At the default size the 1600 lines of this test have to fit one file, so that all of them
    // can be counted.
    QTest::newRow("one file") << ChangeJournal::RotationSize;
    QTest::newRow("rotated as they write") << qint64(64 * 1024);
}

// Two writers of many changes each, started together: every line of both files is a whole change record, and every
// change in a file has both its lines there.
void TestChangeJournal::twoProcessesAtOnce_neverInterleaveALine()
{
    QFETCH(qint64, rotationSize);
    constexpr int Changes = 400;
    const QString path = folder.filePath(u"shared-%1.jsonl"_s.arg(rotationSize));
    QProcess first, second;
    // Both are started before either is waited for, otherwise the second would write only after
    // the first had ended.
    for (QProcess *writer : {&first, &second})
        writer->start(QStringLiteral(KORVEL_JOURNAL_WRITER),
                      {path, QString::number(Changes), QString::number(rotationSize)});
    for (QProcess *writer : {&first, &second}) {
        QVERIFY(writer->waitForFinished(120'000));
        QCOMPARE(writer->exitCode(), 0);
    }
    qsizetype total = 0;
    for (const QString &file : {path + u".1"_s, path}) {
        // Counted afresh for each file: a change with its begin in one and its outcome in the
        // other would show up as 1 in both.
        QHash<QString, int> linesOfChange;
        const QByteArrayList lines = linesOf(file);
        total += lines.size();
        for (const QByteArray &line : lines) {
            const std::optional<JournalEntry> entry = journalEntry(line);
            QVERIFY2(entry, line.constData());
            ++linesOfChange[entry->change];
        }
        for (const int count : std::as_const(linesOfChange))
            QCOMPARE(count, 2);
    }
    // Without rotation nothing may be missing: 2 writers with 400 changes of 2 lines each make
    // 1600. With rotation older files are replaced and their lines lost, so the total depends on
    // timing and is not checked.
    if (rotationSize == ChangeJournal::RotationSize) {
        QCOMPARE(total, 2 * 2 * Changes);
        return;
    }
    // Only a file that reached the size is rotated out: two writers that both saw it full rotate it once.
    QVERIFY(QFileInfo(path + u".1"_s).size() >= rotationSize);
}

void TestChangeJournal::record_passesOverTornAndForeignLines()
{
    const QString path = folder.filePath(u"torn.jsonl"_s);
    const JournalEntry entry{
        u"c1"_s, QDateTime::currentDateTimeUtc(), u"korvelctl"_s, u"ops"_s, u"h"_s, u"eth0"_s, "0A", Before,
        After,   ChangeOutcome::Confirmed};
    QFile older(path + u".1"_s);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("# notes\n" + journalLine(entry));
    older.close();
    QFile newer(path);
    QVERIFY(newer.open(QIODevice::WriteOnly));
    JournalEntry next = entry;
    next.change = u"c2"_s;
    next.id = "0B";
    // A whole line followed by the first 30 bytes of another without a newline, as a write that
    // was cut off leaves it.
    newer.write(journalLine(next) + journalLine(next).left(30));
    newer.close();

    const JournalRecord record = read(path);
    QCOMPARE(record.changes.size(), 2);
    QCOMPARE(record.changes[0], entry);
    QCOMPARE(record.changes[1].id, QByteArray("0B"));
    QCOMPARE(record.skipped.size(), 2);
    QCOMPARE(record.skipped[0].path, path + u".1"_s);
    // Lines are numbered from 1 within their own file, not through both.
    QCOMPARE(record.skipped[0].line, 1);
    QCOMPARE(record.skipped[1].path, path);
    QCOMPARE(record.skipped[1].line, 2);
    // A journal nobody wrote yet holds nothing.
    const auto none = readJournal(folder.filePath(u"none.jsonl"_s));
    QVERIFY(std::holds_alternative<JournalRecord>(none));
    QCOMPARE(std::get<JournalRecord>(none).changes.size(), 0);
}

void TestChangeJournal::lastConfirmedChange_isTheLatestTheDeviceConfirmed()
{
    JournalRecord record;
    // The size before appending becomes the name of the change, so the first is "0" and the check
    // below can tell by name which one was found.
    const auto add = [&](const QByteArray &id, const Ipv4Settings &before, std::optional<ChangeOutcome> outcome) {
        record.changes.append({QString::number(record.changes.size()),
                               QDateTime::currentDateTimeUtc(),
                               {},
                               {},
                               {},
                               {},
                               id,
                               before,
                               After,
                               outcome});
    };
    add("00A1B2", Ipv4Settings(true, "", "", ""), ChangeOutcome::Confirmed);
    add("a1b2", Before, ChangeOutcome::Confirmed);
    add("00A1B2", After, ChangeOutcome::NotConfirmed);
    add("00A1B2", After, std::nullopt);
    add("0C", After, ChangeOutcome::Confirmed);
    // The ID is asked for in a third spelling: 00A1B2, a1b2 and 0A1B2 name the same device, as
    // leading zeros and case do not matter. Change 2 was not confirmed, change 3 has no outcome
    // and change 4 belongs to another device, which leaves "1" as the latest, ahead of "0".
    const std::optional<JournalEntry> last = lastConfirmedChange(record, "0A1B2");
    QVERIFY(last);
    QCOMPARE(last->change, u"1"_s);
    QCOMPARE(last->before, Before);
    QCOMPARE(lastConfirmedChange(record, "0D"), std::nullopt);
}

void TestChangeJournal::stillReports_comparesByValueAndDhcpByItsFlag_data()
{
    QTest::addColumn<Ipv4Settings>("reported");
    QTest::addColumn<Ipv4Settings>("changed");
    QTest::addColumn<bool>("still");
    QTest::newRow("the same") << After << After << true;
    // Leading zeros do not change a number, so 050 is 50 and 000 is 0; comparing the texts would
    // call this a difference.
    QTest::newRow("the same values, spelled otherwise")
        << Ipv4Settings(false, "10.77.0.050", "255.255.255.000", "10.77.0.1") << After << true;
    QTest::newRow("another address") << Before << After << false;
    QTest::newRow("another gateway") << Ipv4Settings(false, "10.77.0.50", "255.255.255.0", "10.77.0.2") << After
                                     << false;
    // Under DHCP the address is the server's choice, so a lease of .99 instead of .50 does not
    // mean that someone changed the device.
    QTest::newRow("DHCP with another lease") << Ipv4Settings(true, "10.77.0.99", "255.255.255.0", "10.77.0.1")
                                             << Ipv4Settings(true, "10.77.0.50", "255.255.255.0", "10.77.0.1") << true;
    // All three values are equal and only the DHCP flag differs, which is enough for the answer
    // no.
    QTest::newRow("static where DHCP was sent")
        << After << Ipv4Settings(true, "10.77.0.50", "255.255.255.0", "10.77.0.1") << false;
}

void TestChangeJournal::stillReports_comparesByValueAndDhcpByItsFlag()
{
    QFETCH(Ipv4Settings, reported);
    QFETCH(Ipv4Settings, changed);
    QFETCH(bool, still);
    QCOMPARE(stillReports(reported, changed), still);
}

// Creates a QCoreApplication, which is enough for QProcess, so the test runs without a display.
QTEST_GUILESS_MAIN(TestChangeJournal)
#include "tst_changejournal.moc"
