#pragma once

#include "changeoutcome.h"
#include "ipv4settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct SettingsChange;

// Who makes the changes a journal records: the program, and the account and host it runs as.
struct JournalAuthor
{
    QString program;
    QString user;
    QString host;

    // This process's account and host, for the program named.
    static JournalAuthor of(const QString &program);
};

// One change as a journal line holds it. The line written before the send has no outcome; the one written
// after has it, and repeats the rest so that either line reads on its own.
struct JournalEntry
{
    QString change; // the same on a change's two lines, and on no other
    QDateTime time; // UTC
    QString program;
    QString user;
    QString host;
    QString interface; // the workstation's interfaces the device was heard on, separated by commas
    QByteArray id;
    Ipv4Settings before; // as the device reported it
    Ipv4Settings after;  // as sent
    std::optional<ChangeOutcome> outcome;

    friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

// The entry as one line of JSON, with its line end. Device texts go in escaped as terminalSafe() writes them,
// so that bytes that are not UTF-8 come back as they were.
QByteArray journalLine(const JournalEntry &entry);
// The entry a line of journalLine() holds; none for any other text, a torn line among them.
std::optional<JournalEntry> journalEntry(QByteArrayView line);

// Why the journal could not be written: its file and the system's reason.
struct JournalFailure
{
    QString path;
    QString reason;
};

// The record of every change sent, kept in one file of JSON lines that both programs append to at once.
// Each line goes out in one write() on a descriptor opened with O_APPEND, so lines of two programs never
// interleave. When the file has grown past rotationSize it is renamed to path.1, replacing the older one; the
// rotation waits under flock() until no program has a change open, so a change's two lines stay in one file.
class ChangeJournal
{
public:
    static constexpr qint64 RotationSize = 10 * 1024 * 1024;

    ChangeJournal(QString path, JournalAuthor author, qint64 rotationSize = RotationSize);
    ~ChangeJournal();
    Q_DISABLE_COPY_MOVE(ChangeJournal)

    const QString &path() const { return filePath; }
    // The file rotated out, read before path() by whoever reads the record.
    QString olderPath() const { return filePath + QLatin1String(".1"); }

    // The first line of each change, before anything is sent. Until end(), the changes are open: their
    // outcomes go to the same file. A failure leaves none open.
    std::optional<JournalFailure> begin(const QList<SettingsChange> &changes);
    // The second line of an open change, by its place in begin()'s list.
    std::optional<JournalFailure> finish(qsizetype index, ChangeOutcome outcome);
    // Lets go of the file; the journal may be rotated again.
    void end();

private:
    std::optional<JournalFailure> failure(const QString &reason) const;
    std::optional<JournalFailure> openLocked();
    std::optional<QString> write(const JournalEntry &entry);

    QString filePath;
    JournalAuthor author;
    qint64 rotationSize;
    int lockDescriptor = -1;
    int fileDescriptor = -1;
    QList<JournalEntry> openChanges;
};

// What both files of a journal hold, the older first: each change once, in the order its first line was
// written, with the outcome when its second line is there; and each line that is no change's, by file and
// line number, which is passed over.
struct JournalRecord
{
    struct SkippedLine
    {
        QString path;
        int line = 0;
    };
    QList<JournalEntry> changes;
    QList<SkippedLine> skipped;
};

// The record in path.1 and path; files that do not exist hold nothing. A file that cannot be read is a failure.
std::variant<JournalRecord, JournalFailure> readJournal(const QString &path);

// The latest change of the device with this ID (by value) that it confirmed, or none.
std::optional<JournalEntry> lastConfirmedChange(const JournalRecord &record, const QByteArray &id);

// Whether a device reporting these settings still reports what a change left: the same values, or DHCP
// under DHCP, whose values the network gives.
bool stillReports(const Ipv4Settings &reported, const Ipv4Settings &changed);

// Where the programs keep their journal: $XDG_STATE_HOME/korvel-admin/changes.jsonl, by default under
// ~/.local/state. Only the programs' main() ask; tests hand in a file of their own.
QString userChangeJournalPath();
