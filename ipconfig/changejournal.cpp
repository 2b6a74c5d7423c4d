/*
 * Keeps a journal of settings changes as lines of JSON and reads it back. begin() takes a shared
 * lock through openLocked(), which rotates a full journal first, and writes one line without an
 * outcome per change; finish() adds a second line with the same change id and the outcome; end()
 * closes the files and so releases the lock. readJournal() joins the two lines by that id into one
 * record, which lastConfirmedChange() searches from its end. Texts are escaped on writing and
 * unescaped on reading, so the keys and notation of journalLine() and journalEntry() must change
 * together.
 */
#include "changejournal.h"

#include "deviceprotocol.h"
#include "jsonwriter.h"
#include "korveldevice.h"
#include "textescape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// Reads errno, so it has to be called before another system call can overwrite it.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray escaped(const QString &text)
{
    return terminalSafe(text.toUtf8());
}

// Stores the texts rather than the numbers, so the spelling survives. settingsAt() reads the same
// four keys.
void writeSettings(JsonWriter &json, const Ipv4Settings &settings)
{
    json.beginObject().key("dhcp").boolean(settings.dhcp);
    json.key("address").string(terminalSafe(settings.address.text));
    json.key("mask").string(terminalSafe(settings.subnetMask.text));
    json.key("gateway").string(terminalSafe(settings.gateway.text));
    json.endObject();
}

// A missing key and a value that is not a string both give nothing; an empty string is a valid,
// empty text.
std::optional<QByteArray> textAt(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return unescapeTerminalSafe(value.toString().toUtf8());
}

std::optional<Ipv4Settings> settingsAt(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject settings = value.toObject();
    const std::optional<QByteArray> address = textAt(settings, "address"_L1);
    const std::optional<QByteArray> mask = textAt(settings, "mask"_L1);
    const std::optional<QByteArray> gateway = textAt(settings, "gateway"_L1);
    // All four fields are required, with DHCP on as well; one missing or of the wrong type makes
    // journalEntry() reject the whole line.
    if (!settings.value("dhcp"_L1).isBool() || !address || !mask || !gateway)
        return std::nullopt;
    return Ipv4Settings(settings.value("dhcp"_L1).toBool(), *address, *mask, *gateway);
}

// Every folder missing on the way to the journal is made for its owner alone: the record says who changed what.
bool makeFolders(const QString &folder)
{
    if (QFileInfo::exists(folder))
        return true;
    // mkdir() makes one level only, so the parents come first. The root is its own parent, which
    // ends the recursion.
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeFolders(parent))
        return false;
    // EEXIST counts as success, since another program may have made the folder after the check
    // above.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

// Without LOCK_NB in the operation this waits as long as another program holds a conflicting lock;
// a signal only restarts the wait.
bool lock(int descriptor, int operation)
{
    int result;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// The size of the file at the path; 0 when there is none.
std::optional<qint64> sizeOf(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) == 0)
        return status.st_size;
    if (errno == ENOENT)
        return 0;
    return std::nullopt;
}

// Two spellings of one number are equal; when either side has no number, the texts must match byte
// for byte.
bool sameValue(const Ipv4Value &a, const Ipv4Value &b)
{
    return a.number && b.number ? *a.number == *b.number : a.text == b.text;
}

} // namespace

JournalAuthor JournalAuthor::of(const QString &program)
{
    QString user;
    // An effective user id without an account entry is recorded as its number.
    if (const passwd *account = ::getpwuid(::geteuid()))
        user = QString::fromLocal8Bit(account->pw_name);
    else
        user = QString::number(::geteuid());
    return {program, user, QSysInfo::machineHostName()};
}

// One entry is exactly one line: terminalSafe() escapes control characters, so a line feed inside
// a name or a device text cannot split it.
QByteArray journalLine(const JournalEntry &entry)
{
    JsonWriter json;
    json.beginObject();
    json.key("time").string(entry.time.toUTC().toString(Qt::ISODateWithMs).toUtf8());
    json.key("change").string(escaped(entry.change));
    json.key("program").string(escaped(entry.program));
    json.key("user").string(escaped(entry.user));
    json.key("host").string(escaped(entry.host));
    json.key("interface").string(escaped(entry.interface));
    json.key("id").string(terminalSafe(entry.id));
    json.key("before");
    writeSettings(json, entry.before);
    json.key("after");
    writeSettings(json, entry.after);
    // A missing outcome key marks a change that was begun; journalEntry() accepts such a line.
    if (entry.outcome)
        json.key("outcome").string(QByteArray(outcomeName(*entry.outcome).latin1()));
    json.endObject();
    return json.text() + '\n';
}

std::optional<JournalEntry> journalEntry(QByteArrayView line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    JournalEntry entry;
    const std::optional<QByteArray> time = textAt(object, "time"_L1);
    const std::optional<QByteArray> change = textAt(object, "change"_L1);
    const std::optional<QByteArray> program = textAt(object, "program"_L1);
    const std::optional<QByteArray> user = textAt(object, "user"_L1);
    const std::optional<QByteArray> host = textAt(object, "host"_L1);
    const std::optional<QByteArray> interface = textAt(object, "interface"_L1);
    const std::optional<QByteArray> id = textAt(object, "id"_L1);
    const std::optional<Ipv4Settings> before = settingsAt(object, "before"_L1);
    const std::optional<Ipv4Settings> after = settingsAt(object, "after"_L1);
    // An empty change id could not pair the two lines of a change, and an empty device id could
    // not be matched to a device, so both are refused.
    if (!time || !change || change->isEmpty() || !program || !user || !host || !interface || !id || id->isEmpty()
        || !before || !after)
        return std::nullopt;
    entry.time = QDateTime::fromString(QString::fromUtf8(*time), Qt::ISODateWithMs);
    if (!entry.time.isValid())
        return std::nullopt;
    // An outcome that is present but unknown rejects the line, so that it is not mistaken for a
    // change merely begun.
    if (object.contains("outcome"_L1)) {
        const QJsonValue outcome = object.value("outcome"_L1);
        entry.outcome = outcome.isString() ? outcomeNamed(QLatin1StringView(outcome.toString().toLatin1()))
                                           : std::nullopt;
        if (!entry.outcome)
            return std::nullopt;
    }
    entry.time = entry.time.toUTC();
    entry.change = QString::fromUtf8(*change);
    entry.program = QString::fromUtf8(*program);
    entry.user = QString::fromUtf8(*user);
    entry.host = QString::fromUtf8(*host);
    entry.interface = QString::fromUtf8(*interface);
    entry.id = *id;
    entry.before = *before;
    entry.after = *after;
    return entry;
}

ChangeJournal::ChangeJournal(QString path, JournalAuthor author, qint64 rotationSize)
    : filePath(std::move(path))
    , author(std::move(author))
    , rotationSize(rotationSize)
{
}

ChangeJournal::~ChangeJournal()
{
    end();
}

std::optional<JournalFailure> ChangeJournal::failure(const QString &reason) const
{
    return JournalFailure{filePath, reason};
}

// Returns with the shared lock held and the journal open. A failure can leave the lock file open,
// which is why begin() calls end() after one.
std::optional<JournalFailure> ChangeJournal::openLocked()
{
    if (!makeFolders(QFileInfo(filePath).path()))
        return failure(systemReason());
    const QByteArray path = QFile::encodeName(filePath);
    // The lock sits on a file of its own, because a rotation renames the journal and a lock on
    // that file would move away with it.
    lockDescriptor = ::open(QByteArray(path + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockDescriptor < 0)
        return failure(systemReason());
    // Shared while changes are open; a rotation takes it alone, so it never comes between a change's two lines.
    for (;;) {
        if (!lock(lockDescriptor, LOCK_SH))
            return failure(systemReason());
        const std::optional<qint64> size = sizeOf(path);
        if (!size)
            return failure(systemReason());
        // Leaves the loop with the shared lock still held. With a limit of 1000 bytes, a journal
        // of 1200 is renamed in the first round; the second finds no file, takes its size as 0 and
        // stops here.
        if (*size < rotationSize)
            break;
        // The exclusive lock is granted only once no program holds the shared one, so this waits
        // for the open changes of others to end.
        if (!lock(lockDescriptor, LOCK_UN) || !lock(lockDescriptor, LOCK_EX))
            return failure(systemReason());
        // Another program may have rotated it while this one waited.
        if (sizeOf(path).value_or(0) >= rotationSize
            && ::rename(path.constData(), QFile::encodeName(olderPath()).constData()) != 0)
            return failure(systemReason());
        // The next round takes the shared lock and measures again, as other programs can write in
        // between.
        if (!lock(lockDescriptor, LOCK_UN))
            return failure(systemReason());
    }
    // Several programs may write under the shared lock; O_APPEND puts each write at the end of the
    // file at that moment.
    fileDescriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fileDescriptor < 0)
        return failure(systemReason());
    return std::nullopt;
}

std::optional<QString> ChangeJournal::write(const JournalEntry &entry)
{
    // The line goes out in a single write(), so that lines of different programs do not mix. It is
    // repeated only when a signal came before anything was written; a short write is reported, not
    // continued.
    const QByteArray line = journalLine(entry);
    ssize_t written;
    do
        written = ::write(fileDescriptor, line.constData(), std::size_t(line.size()));
    while (written < 0 && errno == EINTR);
    if (written < 0)
        return systemReason();
    if (written != line.size())
        return u"only %1 of a line's %2 bytes were written"_s.arg(written).arg(line.size());
    return std::nullopt;
}

std::optional<JournalFailure> ChangeJournal::begin(const QList<SettingsChange> &changes)
{
    // Ends the previous batch, whose unfinished changes stay in the journal without an outcome.
    end();
    if (std::optional<JournalFailure> failed = openLocked()) {
        end();
        return failed;
    }
    // One time for the whole batch, while each change gets its own id.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const SettingsChange &change : changes) {
        QStringList interfaces;
        for (const LinkInterface &link : change.interfaces)
            interfaces.append(link.name);
        // The position in openChanges equals the position in changes, which is the index finish()
        // expects.
        openChanges.append({QUuid::createUuid().toString(QUuid::WithoutBraces), now, author.program, author.user,
                            author.host, interfaces.join(u','), change.id, change.reported, change.settings,
                            std::nullopt});
        if (std::optional<QString> reason = write(openChanges.last())) {
            // Lines already written stay in the journal without an outcome, and finish() refuses
            // their indices from here on. The reason is already held as text, so closing the files
            // cannot alter it.
            end();
            return failure(*reason);
        }
    }
    return std::nullopt;
}

std::optional<JournalFailure> ChangeJournal::finish(qsizetype index, ChangeOutcome outcome)
{
    if (fileDescriptor < 0 || index < 0 || index >= openChanges.size())
        return failure(u"the change was not begun"_s);
    // A full copy with the same change id, so the second line can be read on its own should the
    // first be unreadable.
    JournalEntry entry = openChanges[index];
    entry.time = QDateTime::currentDateTimeUtc();
    entry.outcome = outcome;
    if (std::optional<QString> reason = write(entry))
        return failure(*reason);
    return std::nullopt;
}

// Can be called repeatedly, as -1 marks a closed descriptor. The journal is closed before the lock
// goes, so no rotation starts while this object still has it open.
void ChangeJournal::end()
{
    openChanges.clear();
    if (fileDescriptor >= 0)
        ::close(fileDescriptor);
    fileDescriptor = -1;
    // Closing the descriptor lets go of its lock.
    if (lockDescriptor >= 0)
        ::close(lockDescriptor);
    lockDescriptor = -1;
}

std::variant<JournalRecord, JournalFailure> readJournal(const QString &path)
{
    JournalRecord record;
    QHash<QString, qsizetype> byChange;
    // The older file comes first, so changes stand in the order they were begun, which
    // lastConfirmedChange() relies on. If neither file exists the record is empty, not a failure.
    for (const QString &name : {path + ".1"_L1, path}) {
        QFile file(name);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return JournalFailure{name, file.errorString()};
        const QByteArray text = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return JournalFailure{name, file.errorString()};
        const QList<QByteArray> lines = text.split('\n');
        // A text "a\n" splits into "a" and an empty piece, where the loop stops. A last line
        // without its line end is still parsed and counts if it is complete; an empty line further
        // up is listed as skipped.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The text after the last line end: nothing, or a line being written or torn.
            if (i + 1 == lines.size() && lines[i].isEmpty())
                break;
            std::optional<JournalEntry> entry = journalEntry(lines[i]);
            if (!entry) {
                record.skipped.append({name, int(i + 1)});
                continue;
            }
            if (const auto known = byChange.constFind(entry->change); known != byChange.constEnd()) {
                // Only the outcome is taken from a later line; time and settings remain those of
                // the first. A repeated line without an outcome does not erase a known one.
                if (entry->outcome)
                    record.changes[*known].outcome = entry->outcome;
                continue;
            }
            // The size before the append is the position the entry is about to get.
            byChange.insert(entry->change, record.changes.size());
            record.changes.append(std::move(*entry));
        }
    }
    return record;
}

std::optional<JournalEntry> lastConfirmedChange(const JournalRecord &record, const QByteArray &id)
{
    // The latest means begun last, not confirmed last: if A was begun before B and confirmed after
    // it, B is returned.
    for (auto entry = record.changes.crbegin(); entry != record.changes.crend(); ++entry) {
        if (entry->outcome == ChangeOutcome::Confirmed && DeviceProtocol::sameId(entry->id, id))
            return *entry;
    }
    return std::nullopt;
}

bool stillReports(const Ipv4Settings &reported, const Ipv4Settings &changed)
{
    if (reported.dhcp != changed.dhcp)
        return false;
    // With DHCP on in both, the addresses are not compared, since the server may hand out others
    // at any time.
    return reported.dhcp
           || (sameValue(reported.address, changed.address) && sameValue(reported.subnetMask, changed.subnetMask)
               && sameValue(reported.gateway, changed.gateway));
}

// Only composes the path; the folders are made when a journal is opened for writing.
QString userChangeJournalPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG ignores a relative one.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + "/.local/state"_L1;
    return state + "/korvel-admin/changes.jsonl"_L1;
}
