// The commands that read the journal DeviceCommands records its changes in.
#include "devicecommands.h"

#include "devicelist.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "historyoutput.h"
#include "settingssave.h"
#include "terminationsignals.h"
#include "textescape.h"
#include "wording.h"

#include <csignal>

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace

// An empty result means the reason has already been complained about, so callers return
// SendRefused without a message of their own. Skipped lines are complained about too, but do not
// fail the reading.
std::optional<JournalRecord> DeviceCommands::readRecord()
{
    if (!journal) {
        complain(QStringLiteral("no journal was given to read"));
        return std::nullopt;
    }
    std::variant<JournalRecord, JournalFailure> read = readJournal(journal->path());
    if (const JournalFailure *failure = std::get_if<JournalFailure>(&read)) {
        complain(QStringLiteral("the journal %1 cannot be read: %2").arg(failure->path, failure->reason));
        return std::nullopt;
    }
    JournalRecord record = std::get<JournalRecord>(std::move(read));
    for (const JournalRecord::SkippedLine &skipped : std::as_const(record.skipped))
        complain(QStringLiteral("%1:%2: not a change, passed over").arg(skipped.path).arg(skipped.line));
    return record;
}

int DeviceCommands::history(const HistoryInvocation &invocation)
{
    const std::optional<JournalRecord> record = readRecord();
    if (!record)
        return SendRefused;
    // An empty ID keeps every change, in the record's order. When nothing matches, the empty list
    // is still formatted and the status is Success.
    QList<JournalEntry> shown;
    for (const JournalEntry &entry : record->changes) {
        if (invocation.id.isEmpty() || DeviceProtocol::sameId(entry.id, invocation.id))
            shown.append(entry);
    }
    print(formatHistory(shown, invocation.format));
    return Success;
}

// Apart from the search, nothing is sent until the journal, the device's present settings and the
// settings to go back to have all been checked.
int DeviceCommands::undo(const UndoInvocation &invocation)
{
    const std::optional<JournalRecord> record = readRecord();
    if (!record)
        return SendRefused;
    const std::optional<JournalEntry> last = lastConfirmedChange(*record, invocation.id);
    if (!last) {
        complain(QStringLiteral("no confirmed change of %1 is recorded in %2; nothing was sent")
                     .arg(text(invocation.id), journal->path()));
        return InvalidArguments;
    }

    // Set up before the search, so that a signal is noticed while replies are awaited;
    // sendChanges() goes on with the same object.
    const TerminationSignals termination({SIGHUP, SIGINT, SIGTERM});
    if (!sendSearch())
        return SendRefused;
    DeviceList devices;
    // The predicate holds for the wanted ID or a requested stop, so that listening need not last
    // the whole wait.
    listRepliesUntil(*endpoint, devices, invocation.wait, [&](const TKorvelDevice &device) {
        return DeviceProtocol::sameId(device.ID, invocation.id) || stopRequested(termination);
    });
    const TKorvelDevice *device = devices.findById(invocation.id);
    if (!device) {
        noteSearchLosses();
        // Asked before the complaint: a run cut short by a signal has not shown that the device is
        // silent. SIGINT, signal 2, gives Interrupted + 2.
        if (const int signalNumber = termination.caught())
            return Interrupted + signalNumber;
        // Divided as a double, so that 2500 ms reads as 2.5 s and not as 2.
        complain(QStringLiteral("no device with the ID %1 answered within %2 s; nothing was sent")
                     .arg(text(invocation.id))
                     .arg(double(invocation.wait.count()) / 1000));
        return NoConfirmation;
    }
    // Replies to one broadcast come in a burst: a twin may still be on its way.
    listRepliesUntil(*endpoint, devices, timings.twinGrace);
    noteSearchLosses();

    const QString changed = last->time.toString(Qt::ISODate);
    // If the device no longer has what the recorded change left, something else has changed it
    // since, and undoing would overwrite that. --force skips this check and the next.
    if (!stillReports(device->reported, last->after) && !invocation.force) {
        complain(
            QStringLiteral("%1 reports %2 now, not the %3 its change of %4 left; nothing was sent; --force "
                           "sends the earlier settings anyway")
                .arg(text(device->ID), text(settingsText(device->reported)), text(settingsText(last->after)), changed));
        return InvalidArguments;
    }
    // Settings that were once in use are not exempt: going back to them may cut the device off as
    // well.
    if (const std::optional<AskReason> cutOff = reasonToAsk(last->before); cutOff && !invocation.force) {
        complain(CtlWording::askReason(*cutOff));
        complain(QStringLiteral("nothing was sent; --force sends these settings anyway"));
        return InvalidArguments;
    }
    print(terminalSafe(device->ID) + ": undoing the change of " + changed.toUtf8() + '\n');
    SetInvocation back;
    back.changes = {SettingsChange::of(*device, last->before)};
    back.force = invocation.force;
    return sendChanges(back, {device}, termination);
}
