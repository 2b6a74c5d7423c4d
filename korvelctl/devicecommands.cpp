/*
 * Runs korvelctl's commands against the devices on the network and turns what happened into output
 * and an exit status. run() settles which links may be used, dispatches on the invocation's type
 * and passes the status to the output's finish(). list, show, set and suggest call sendSearch(),
 * gather replies in a DeviceList and report lost replies against counters saved before the send.
 * set and the sending form of suggest meet in sendChanges(), which refuses twins, settles rows
 * that need no send and gives the rest to saveJournaled(). Endpoint, links and loss counters are
 * shared by these steps, so their order matters.
 */
#include "devicecommands.h"

#include "detailsoutput.h"
#include "deviceinspection.h"
#include "devicelist.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "devicetable.h"
#include "historyoutput.h"
#include "interfacefilter.h"
#include "ipv4bits.h"
#include "journaledsave.h"
#include "proposaloutput.h"
#include "reachproposal.h"
#include "setresult.h"
#include "settingsmatch.h"
#include "settingssave.h"
#include "terminationsignals.h"
#include "textescape.h"
#include "udpendpoint.h"
#include "wording.h"

#include <QHostAddress>
#include <QSet>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

namespace {

QByteArray safe(const QString &text)
{
    return terminalSafe(text.toUtf8());
}

QByteArray describe(const SettingsChange &change)
{
    return settingsText(change.settings);
}

// What the window probes once its editor holds the reported settings: the address normalised when it is valid.
TKorvelDevice asEdited(TKorvelDevice device)
{
    // An address that does not parse stays as the device sent it. The parameter is a copy, so the
    // caller's record keeps the reported spelling.
    if (const std::optional<quint32> address = Ipv4Value::address(device.IPv4Address).number)
        device.IPv4Address = Ipv4::dotted(*address).toLatin1();
    return device;
}

// The lines that say what became of the search's copies: one per refused interface, or that
// there was no interface to send on. Empty when every copy went out.
QStringList sendRefusals(const SendResult &result)
{
    if (result.noInterface())
        return {QStringLiteral("no network interface can reach devices: none is up, running, able to broadcast, "
                               "not loopback and holding an IPv4 address")};
    QStringList refusals;
    for (const SendResult::Copy &copy : result.copies) {
        // Copies that went out add nothing, so a search that failed on one of three interfaces
        // yields one line and can still go on.
        if (copy.refusal)
            refusals.append(QStringLiteral("%1: the system refused to send: %2").arg(copy.link.name, *copy.refusal));
    }
    return refusals;
}

// The devices ordered by the key each one gives; stable, so that equal keys keep the order of arrival.
template <typename KeyOf>
QList<ListedDevice> sortedBy(const QList<ListedDevice> &devices, KeyOf keyOf)
{
    using Key = decltype(keyOf(devices.first()));
    // Keys are computed once per device instead of at each comparison, and the index leads back to
    // the device. An empty list is fine: the decltype above does not evaluate first().
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(std::size_t(devices.size()));
    for (qsizetype i = 0; i < devices.size(); ++i)
        keyed.emplace_back(keyOf(devices[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<ListedDevice> sorted;
    sorted.reserve(devices.size());
    for (const auto &entry : keyed)
        sorted.append(devices[entry.second]);
    return sorted;
}

// list --sort: IDs and addresses as numbers, those that are not valid after the rest; names with letter case ignored.
QList<ListedDevice> ordered(const QList<ListedDevice> &devices, ListOrder order)
{
    switch (order) {
    case ListOrder::Arrival:
        break;
    case ListOrder::Id:
        return sortedBy(devices, [](const ListedDevice &listed) {
            bool valid = false;
            const qulonglong id = listed.device.ID.toULongLong(&valid, 16);
            // False sorts before true, so valid IDs come first: "1A" gives (false, 26), an
            // unreadable ID gives (true, 0). All invalid ones share one key and therefore stay in
            // order of arrival. The address order below uses the same pair.
            return std::pair(!valid, valid ? id : 0);
        });
    case ListOrder::Name:
        return sortedBy(
            devices, [](const ListedDevice &listed) { return QString::fromUtf8(listed.device.Name).toCaseFolded(); });
    case ListOrder::Address:
        return sortedBy(devices, [](const ListedDevice &listed) {
            const std::optional<quint32> address = Ipv4Value::address(listed.device.IPv4Address).number;
            return std::pair(!address, address.value_or(0));
        });
    }
    return devices;
}

// As recorded when the wait ended: every interface it was heard on, and every twin heard.
ListedDevice asListed(const TKorvelDevice &record)
{
    return DeviceTable::asListed(record, isReachable(record));
}

QList<ListedDevice> asListed(const QList<const TKorvelDevice *> &records)
{
    QList<ListedDevice> listed;
    for (const TKorvelDevice *record : records)
        listed.append(asListed(*record));
    return listed;
}

// With several devices, the status that matters most: a refusal, then a missing confirmation.
int worse(int a, int b)
{
    // The numbers of the statuses do not follow their weight: NoConfirmation is 3 and SendRefused
    // 1, so a plain maximum would pick the wrong one. Any other status ranks with Success.
    const auto rank = [](int status) { return status == SendRefused ? 2 : status == NoConfirmation ? 1 : 0; };
    return rank(a) >= rank(b) ? a : b;
}

// set --from's last line: how many devices ended how. The words of a run without unchanged devices are older
// than that outcome, and scripts read them.
QByteArray summary(const QList<SetResult> &results, bool dryRun)
{
    // Counts the results whose outcome is one of those given, so that several outcomes can share
    // one number in the line.
    const auto count = [&](std::initializer_list<ChangeOutcome> outcomes) {
        return QByteArray::number(std::count_if(results.cbegin(), results.cend(), [&](const SetResult &result) {
            return std::find(outcomes.begin(), outcomes.end(), result.outcome) != outcomes.end();
        }));
    };
    const qsizetype total = results.size();
    const QByteArray devices = QByteArray::number(total) + (total == 1 ? " device: " : " devices: ");
    const QByteArray unchanged = count({ChangeOutcome::Unchanged});
    const QByteArray notFound = count({ChangeOutcome::NotFound});
    if (dryRun)
        return devices + count({ChangeOutcome::WouldChange}) + " would change, " + unchanged + " unchanged, " + notFound
               + " not found\n";
    // Three rows, one confirmed, one not found and one unchanged, give "3 devices: 1 confirmed, 0
    // not confirmed, 1 not found, 0 not sent, 1 unchanged". The last part is left out when its
    // count is 0.
    return devices + count({ChangeOutcome::Confirmed}) + " confirmed, "
           + count({ChangeOutcome::NotConfirmed, ChangeOutcome::OtherSettings, ChangeOutcome::Twins,
                    ChangeOutcome::Interrupted})
           + " not confirmed, " + notFound + " not found, " + count({ChangeOutcome::Refused, ChangeOutcome::NotSent})
           + " not sent" + (unchanged == "0" ? QByteArray() : ", " + unchanged + " unchanged") + '\n';
}

// What stops set, from its search to its last confirmation, instead of ending the program outright.
const std::initializer_list<int> SetStoppingSignals = {SIGHUP, SIGINT, SIGTERM};

// How often list reads the links anew and, while replies are being lost, asks again.
constexpr std::chrono::milliseconds AskAgainInterval{500};

} // namespace

// An empty journal path leaves the journal null, and that null is what saveJournaled() is handed.
// The link source is kept as given in handedLinks; run() derives links from it before a command
// reads them.
DeviceCommands::DeviceCommands(LinkSource linkSource, QIODevice &output, QIODevice &errors, DeviceTimings timings,
                               quint16 webPort, AddressRoute webRoute, QueueLimits receiving,
                               const QString &journalPath, const NeighbourLookupSource &neighbourLookup)
    : handedLinks(std::move(linkSource))
    , written(output, errors)
    , timings(timings)
    , webPort(webPort)
    , webRoute(std::move(webRoute))
    , endpoint(std::make_unique<UdpEndpoint>(receiving))
    , journal(journalPath.isEmpty()
                  ? nullptr
                  : std::make_unique<ChangeJournal>(journalPath, JournalAuthor::of(QStringLiteral("korvelctl"))))
    , neighbours(neighbourLookupOf(neighbourLookup))
{
}

// Destroying the unique_ptr members needs their complete types, which are known in this file.
DeviceCommands::~DeviceCommands() = default;

int DeviceCommands::run(const Invocation &invocation)
{
    // This compiles because every alternative of Invocation has a field called interfaces, even
    // those that send nothing. A new command needs one too.
    const QStringList interfaces = std::visit([](const auto &command) { return command.interfaces; }, invocation);
    // Starts again from the unfiltered source, so that names given to an earlier run do not narrow
    // this one.
    links = handedLinks;
    if (!interfaces.isEmpty()) {
        // Checked on the links as they are now, before anything goes out.
        if (const QString refusal = interfaceRefusal(handedLinks(), interfaces); !refusal.isEmpty()) {
            complain(refusal);
            return written.finish(InvalidArguments);
        }
        // links stays a source that is called again later, now narrowed to the named interfaces;
        // the check above looked at a single reading of it.
        links = linksOn(handedLinks, interfaces);
    }
    const int status = std::visit(
        [this](const auto &command) {
            using Command = std::decay_t<decltype(command)>;
            // A type without a branch of its own falls through to set(), which takes a
            // SetInvocation, so a new command that is forgotten here fails to compile.
            if constexpr (std::is_same_v<Command, ListInvocation>)
                return list(command);
            else if constexpr (std::is_same_v<Command, ShowInvocation>)
                return show(command);
            else if constexpr (std::is_same_v<Command, SuggestInvocation>)
                return suggest(command);
            else if constexpr (std::is_same_v<Command, LinksInvocation>)
                return printLinks();
            else if constexpr (std::is_same_v<Command, HistoryInvocation>)
                return history(command);
            else if constexpr (std::is_same_v<Command, UndoInvocation>)
                return undo(command);
            else
                return set(command);
        },
        invocation);
    // The exit status is what finish() returns, which lets a failure to write the output count as
    // well.
    return written.finish(status);
}

void DeviceCommands::print(const QByteArray &text)
{
    written.print(text);
}

void DeviceCommands::complain(const QString &line)
{
    // The whole line is escaped, device names and system messages included. The prefix and the
    // newline are added afterwards, so the newline survives.
    written.printError("korvelctl: " + safe(line) + '\n');
}

bool DeviceCommands::stopRequested(const TerminationSignals &termination) const
{
    // Output that can no longer be written stops set just as a signal does: no further settings go
    // out once their outcomes cannot be shown.
    return termination.caught() != 0 || written.failed();
}

// One line per link, for scripts and the shell completions: its name, a tab, its networks.
int DeviceCommands::printLinks()
{
    for (const LinkInterface &link : links().interfaces) {
        QStringList networks;
        // A link without networks still gets its line, which then ends after the tab.
        for (const InterfaceNetwork &network : link.networks)
            networks.append(QStringLiteral("%1/%2").arg(network.address.toString()).arg(network.prefixLength));
        print(safe(link.name) + '\t' + networks.join(u' ').toUtf8() + '\n');
    }
    return Success;
}

bool DeviceCommands::sendSearch()
{
    // Read before the send, so that replies the endpoint lost earlier are not counted against this
    // search.
    lossesBeforeSearch = endpoint->losses();
    const SendResult sent = startSearch(*endpoint, links);
    for (const QString &refusal : sendRefusals(sent))
        complain(refusal);
    for (const QString &link : endpoint->links().linksWithoutIPv4)
        complain(CtlWording::linkWithoutIPv4(link));
    // One interface that took its copy is enough to go on. The refusals of the others have been
    // printed by now but do not fail the command.
    return sent.sentOnSome();
}

void DeviceCommands::noteSearchLosses(int requests)
{
    // The difference from the snapshot taken in sendSearch() covers this search alone, and nothing
    // is printed when it is zero. Call it after the last wait for replies, or later losses go
    // unreported.
    if (const ReceiveLosses lost = endpoint->losses().since(lossesBeforeSearch); lost.total() > 0)
        complain(CtlWording::lostReplies(lost, requests));
}

int DeviceCommands::list(const ListInvocation &invocation)
{
    if (!sendSearch())
        return SendRefused;
    DeviceList devices(neighbours.get());
    // show, set and suggest search once; list may ask again within the same wait, so the number of
    // requests goes into the loss message.
    const RepeatedSearch repeated = listRepliesAskingAgain(*endpoint, devices, links, invocation.wait,
                                                           AskAgainInterval);
    const HeardDevices &search = repeated.heard;
    noteSearchLosses(repeated.requests);
    if (!repeated.goneLinks.isEmpty())
        complain(CtlWording::goneLinks(repeated.goneLinks));
    if (search.full)
        complain(QStringLiteral("stopped reading replies at %1 devices").arg(HeardDevices::MaxDevices));
    // Silence is no error for list: the message goes to standard error, the empty list is still
    // formatted and the status is Success. A wait of 1500 ms reads "1.5 s".
    if (search.devices.isEmpty())
        complain(QStringLiteral("no device answered within %1 s").arg(double(invocation.wait.count()) / 1000));
    print(formatDevices(ordered(asListed(search.devices), invocation.order), invocation.format));
    return Success;
}

int DeviceCommands::show(const ShowInvocation &invocation)
{
    if (!sendSearch())
        return SendRefused;
    DeviceList devices(neighbours.get());
    // The wait ends early at the first reply with the wanted ID, compared by sameId() and not byte
    // by byte.
    const HeardDevices search = listRepliesUntil(*endpoint, devices, invocation.wait, [&](const TKorvelDevice &device) {
        return DeviceProtocol::sameId(device.ID, invocation.id);
    });
    // After an early stop the device looked for is the last one heard. After a full wait the last
    // one may be a different device, or there may be none, so both cases are tested before last()
    // is trusted to be the match.
    if (search.devices.isEmpty() || !DeviceProtocol::sameId(search.devices.last()->ID, invocation.id)) {
        noteSearchLosses();
        complain(QStringLiteral("no device with the ID %1 answered within %2 s")
                     .arg(QString::fromLatin1(invocation.id))
                     .arg(double(invocation.wait.count()) / 1000));
        return NoConfirmation;
    }

    // Replies to one broadcast come in a burst: a twin may still be on its way.
    listRepliesUntil(*endpoint, devices, timings.twinGrace);
    noteSearchLosses();
    // Taken after the grace wait, so that a twin heard during it is part of the output.
    const ListedDevice listed = asListed(*search.devices.last());
    // The inspection gets the normalised address, while the output below is made from the device
    // as it reported itself.
    const WebAccess access = inspectDevice(*endpoint, asEdited(listed.device), webPort, webRoute, timings.inspection);
    print(invocation.format == ShowFormat::Json ? detailsJson(listed, access) : detailsText(listed, access));
    return Success;
}

int DeviceCommands::set(const SetInvocation &invocation)
{
    // Created before the search goes out and alive until sendChanges() returns, so that a signal
    // in between is noted for stopRequested() instead of ending the program halfway through the
    // changes.
    const TerminationSignals termination(SetStoppingSignals);
    if (!sendSearch())
        return SendRefused;
    DeviceList devices(neighbours.get());
    // Rows are matched by the ID's value: a spreadsheet may have dropped its leading zeros.
    QSet<QByteArray> unheard;
    // Two spellings with the same key take one place in the set, so one reply satisfies both.
    for (const SettingsChange &row : invocation.changes)
        unheard.insert(DeviceProtocol::idKey(row.id));
    listRepliesUntil(*endpoint, devices, invocation.wait, [&](const TKorvelDevice &device) {
        // Removing a key that is not in the set does nothing, so replies from devices nobody asked
        // for are harmless here. The wait ends when the set runs empty.
        unheard.remove(DeviceProtocol::idKey(device.ID));
        return unheard.isEmpty() || stopRequested(termination);
    });
    // Replies to one broadcast come in a burst: a twin may still be on its way.
    if (unheard.isEmpty() && !stopRequested(termination))
        listRepliesUntil(*endpoint, devices, timings.twinGrace);
    noteSearchLosses();

    QList<const TKorvelDevice *> records;
    // One entry per change in the same order, null where no device with that ID answered.
    // sendChanges() pairs the two lists by index.
    for (const SettingsChange &row : invocation.changes)
        records.append(devices.findById(row.id));
    return sendChanges(invocation, records, termination);
}

// Takes one record per change, at the same index, null when the device was not found. It refuses
// everything if a device has twins and force is off, then settles the rows that need no command,
// saves the others and folds the row statuses into one. The caller must already hold the
// termination signals. Once past the refusals it prints each row's line in row order, however the
// outcomes arrive.
int DeviceCommands::sendChanges(const SetInvocation &invocation, const QList<const TKorvelDevice *> &records,
                                const TerminationSignals &termination)
{
    const qsizetype total = invocation.changes.size();
    const SetOptions &options = invocation.options;
    // Each row's settings, sent to the device found for it.
    QList<std::optional<SettingsChange>> targeted;
    QList<SetResult> results;
    for (qsizetype row = 0; row < total; ++row) {
        const TKorvelDevice *record = records[row];
        targeted.append(record ? std::optional(SettingsChange::of(*record, invocation.changes[row].settings))
                               : std::nullopt);
        // Every row starts with an outcome, so an early return can print the full list. The
        // reported settings are copied now, to have the state from before the save to compare with
        // later.
        results.append({invocation.changes[row].id, record ? asListed(*record).interfaceName() : QString(),
                        record ? std::optional(record->reported) : std::nullopt, invocation.changes[row].settings,
                        record ? ChangeOutcome::NotSent : ChangeOutcome::NotFound, false});
    }
    QStringList twinReasons;
    for (qsizetype row = 0; row < total; ++row) {
        const std::optional<SettingsChange> &change = targeted[row];
        const std::optional<TwinsReached> twins = change ? twinsReason(*change) : std::nullopt;
        if (!twins)
            continue;
        // A file's rows are refused by their lines, as the file's own refusals are.
        const QString where =
            invocation.fromFile
                ? QStringLiteral("%1: line %2: ").arg(invocation.fileName).arg(invocation.fileLines.value(row))
                : QString();
        twinReasons.append(where + CtlWording::twins(*twins));
        // With force the run continues and settle() replaces this outcome when the row is settled.
        results[row].outcome = ChangeOutcome::Twins;
    }
    // All rows are examined first, so every reason is printed at once and a single row with twins
    // holds back the whole set. A dry run is refused in the same way.
    if (!twinReasons.isEmpty() && !invocation.force) {
        for (const QString &reason : std::as_const(twinReasons))
            complain(reason);
        written.printError("Nothing was sent; --force sends these settings anyway.\n");
        printResults(options, results);
        return InvalidArguments;
    }

    // The commands carry each device's ID as it reported it; the lines name the row's.
    const QByteArray waited = QByteArray::number(double(invocation.wait.count()) / 1000);
    // An entry without a value is a row not settled yet; an empty one is settled but silent. The
    // printing loop in settle() depends on that difference.
    QList<std::optional<QByteArray>> lines(total);
    QList<int> statuses(total, Success);
    qsizetype printed = 0;
    // A row settled with no line is one that was not sent because the run was stopped: it has nothing to say.
    const auto settle = [&](qsizetype row, int status, const QByteArray &line, ChangeOutcome outcome,
                            bool changed = false) {
        const QByteArray progress = invocation.fromFile
                                        ? '[' + QByteArray::number(row + 1) + '/' + QByteArray::number(total) + "] "
                                        : QByteArray();
        lines[row] = line.isEmpty() ? QByteArray() : progress + invocation.changes[row].id + ": " + line + '\n';
        statuses[row] = status;
        results[row].outcome = outcome;
        results[row].changed = changed;
        for (; printed < total && lines[printed]; ++printed) {
            if (!lines[printed]->isEmpty())
                printLine(options, *lines[printed]);
        }
    };
    // Whether the device reports other settings now than it did to the search.
    const auto changedTo = [&](qsizetype row, const Ipv4Settings &reported) {
        // Valid just for rows whose device was found, since before has no value otherwise.
        return !reportsAlready(*results[row].before, reported);
    };

    // Stopped during the search: no row was looked for to the end, and none is sent.
    const bool stoppedBeforeSends = stopRequested(termination);
    // Holds only the rows to be sent, with rowOf leading back to their place. If rows 0 and 2 of
    // four need no send, rowOf is {1, 3}, and an outcome for index 1 settles row 3.
    QList<SettingsChange> changes;
    QList<qsizetype> rowOf;
    for (qsizetype row = 0; row < total; ++row) {
        if (stoppedBeforeSends) {
            settle(row, SendRefused, {}, ChangeOutcome::NotSent);
            continue;
        }
        if (!targeted[row]) {
            settle(row, NoConfirmation, "not found: no device with this ID answered within " + waited + " s",
                   ChangeOutcome::NotFound);
            continue;
        }
        // A row with a target has a record, so before is set here.
        const bool already = reportsAlready(*results[row].before, targeted[row]->settings);
        // Tested ahead of the dry run, so that a dry run reports unchanged devices as a real run
        // would.
        if (already && !options.resend) {
            settle(row, Success, "unchanged " + describe(*targeted[row]), ChangeOutcome::Unchanged);
            continue;
        }
        if (options.dryRun) {
            // With --resend a row can get here although the device reports the settings already;
            // it would be sent, but changed is then false.
            settle(row, Success, "would send " + describe(*targeted[row]), ChangeOutcome::WouldChange, !already);
            continue;
        }
        changes.append(*targeted[row]);
        rowOf.append(row);
    }
    // Called with an index into changes, not a row number. It turns the outcome of one save into
    // the row's line, status and changed flag.
    const auto settled = [&](qsizetype index, const SaveOutcome &outcome) {
        const qsizetype row = rowOf[index];
        const ChangeOutcome named = changeOutcome(outcome);
        // Stopped before its command went out: the row is settled without a line, which also lets
        // the rows behind it print.
        if (outcome.stopped == SaveProgress::NotSent)
            return settle(row, SendRefused, {}, named);
        if (outcome.stopped) {
            // A confirmation that came in before the stop still counts as Success; a row sent but
            // not confirmed gets NoConfirmation.
            const bool confirmed = *outcome.stopped == SaveProgress::Confirmed;
            return settle(row, confirmed ? Success : NoConfirmation,
                          CtlWording::progressWord(*outcome.stopped) + ' ' + describe(changes[index]) + ", interrupted",
                          named, confirmed && changedTo(row, outcome.reported));
        }
        switch (outcome.result) {
        case SaveOutcome::Result::Refused:
            return settle(row, SendRefused, "not sent: " + safe(CtlWording::sendFailure(outcome.refusal)), named);
        case SaveOutcome::Result::Confirmed:
            return settle(row, Success, "confirmed " + describe(changes[index]), named,
                          changedTo(row, outcome.reported));
        case SaveOutcome::Result::OtherSettings:
        case SaveOutcome::Result::NoReply:
        case SaveOutcome::Result::Twins:
            break;
        }
        // Of the three outcomes that end up here, just OtherSettings compares the reported
        // settings with those from before, so the other two leave changed false.
        settle(row, NoConfirmation, "not confirmed: " + safe(CtlWording::unconfirmed(changes[index], outcome)), named,
               outcome.result == SaveOutcome::Result::OtherSettings && changedTo(row, outcome.reported));
    };
    // With nothing to send, as after a dry run, saveJournaled() is not called at all, so this step
    // neither sends nor writes to the journal.
    const JournaledSave save = changes.isEmpty() ? JournaledSave{}
                                                 : saveJournaled(journal.get(), *endpoint, changes, timings.save,
                                                                 settled, [&] { return stopRequested(termination); });
    if (save.failure) {
        complain(QStringLiteral("the journal %1 cannot be written: %2%3")
                     .arg(save.failure->path, save.failure->reason,
                          save.sent() ? QStringLiteral("; the outcomes above are not all recorded")
                                      : QStringLiteral("; nothing was sent")));
        // Rows that were waiting for the save keep the outcome they started with, and the run ends
        // here without a summary.
        if (!save.sent()) {
            printResults(options, results);
            return SendRefused;
        }
    }

    int status = Success;
    // Statuses of 0, 3 and 1 fold to 1, because a refusal outranks a missing confirmation.
    for (const int rowStatus : std::as_const(statuses))
        status = worse(status, rowStatus);
    // The commands went out but the record of them is incomplete, so the status is SendRefused
    // even when every device confirmed.
    if (save.failure)
        status = worse(status, SendRefused);
    if (invocation.fromFile)
        printLine(options, summary(results, options.dryRun));
    printResults(options, results);
    // Looked at last, so that a stopped run still prints its summary and results. The signal then
    // replaces the status worked out above: SIGINT is 2, which gives 130.
    if (const int signalNumber = termination.caught()) {
        complain(QStringLiteral("stopped by SIG%1: nothing more was sent")
                     .arg(QLatin1StringView(sigabbrev_np(signalNumber))));
        return Interrupted + signalNumber;
    }
    return status;
}

void DeviceCommands::printLine(const SetOptions &options, const QByteArray &line)
{
    // Standard output then carries the JSON array alone and can be parsed as it is.
    if (options.format == SetFormat::Json)
        written.printError(line);
    else
        print(line);
}

void DeviceCommands::printResults(const SetOptions &options, const QList<SetResult> &results)
{
    // In the table format the lines have already told each row's outcome, so nothing is added.
    if (options.format == SetFormat::Json)
        print(setResultsJson(results));
}

int DeviceCommands::suggest(const SuggestInvocation &invocation)
{
    // Plain suggest leaves the signals to their default effect. The dereference at the end is
    // valid because a run without send has returned before it.
    std::optional<TerminationSignals> termination;
    if (invocation.send)
        termination.emplace(SetStoppingSignals);
    if (!sendSearch())
        return SendRefused;
    // The whole wait: every device that answers keeps its address out of the proposal.
    DeviceList devices(neighbours.get());
    listRepliesUntil(*endpoint, devices, invocation.wait);
    noteSearchLosses();
    const TKorvelDevice *device = devices.findById(invocation.id);
    // set --into-reach's result when nothing goes out: by default, the device left as it answered.
    const auto unsent = [&](ChangeOutcome outcome, const std::optional<Ipv4Settings> &asked = std::nullopt) {
        // Plain suggest has no set result to print, so the callers below need not ask which form
        // is running.
        if (!invocation.send)
            return;
        const SetResult result{invocation.id,
                               device ? asListed(*device).interfaceName() : QString(),
                               device ? std::optional(device->reported) : std::nullopt,
                               asked.value_or(device ? device->reported : Ipv4Settings()),
                               outcome,
                               false};
        printResults(invocation.options, {result});
    };
    if (!device) {
        complain(QStringLiteral("no device with the ID %1 answered within %2 s")
                     .arg(QString::fromLatin1(invocation.id))
                     .arg(double(invocation.wait.count()) / 1000));
        unsent(ChangeOutcome::NotFound);
        return NoConfirmation;
    }
    // Decided before any address is worked out or probed: a device within reach keeps its
    // settings, and that is a success.
    if (isReachable(*device)) {
        complain(QStringLiteral("%1 can be reached already: nothing to suggest%2")
                     .arg(QString::fromLatin1(device->ID),
                          invocation.send ? QStringLiteral(", nothing was sent") : QString()));
        unsent(ChangeOutcome::Unchanged);
        // A script reads that from stdout too.
        if (!invocation.send && invocation.format == SuggestFormat::Json)
            print(reachableJson(*device));
        return Success;
    }
    NeighbourTable table;
    SystemNeighbourProbe probe(table);
    const std::variant<AddressProposal, NoProposal> proposal = proposeIntoReach(*device, reportedAddresses(devices),
                                                                                probe);
    if (const NoProposal *reason = std::get_if<NoProposal>(&proposal)) {
        complain(CtlWording::noProposal(*reason)
                 + (invocation.send ? QStringLiteral(" Nothing was sent.") : QString()));
        unsent(ChangeOutcome::NotSent);
        return NoConfirmation;
    }
    const AddressProposal &settings = std::get<AddressProposal>(proposal);
    const TKorvelDevice change = proposedChange(*device, settings);
    // Dereferenced without a test, since a proposal has been found by this point.
    const QString interfaceName = proposalLink(*device)->name;
    if (!invocation.send) {
        // The object holds values only; the table says why in its own lines.
        if (invocation.format == SuggestFormat::Json && settings.leftOutGateway)
            complain(CtlWording::leftOutGateway(*settings.leftOutGateway));
        print(invocation.format == SuggestFormat::Json ? proposalJson(change, settings, interfaceName)
                                                       : proposalTable(change, settings, interfaceName));
        return Success;
    }
    const SettingsChange sent = SettingsChange::of(*device, settings.settings);
    // sendChanges() refuses twins but does not look at whether the settings cut the device off, so
    // that is decided here, before anything goes out.
    if (const std::optional<AskReason> cutOff = reasonToAsk(sent.settings); cutOff && !invocation.force) {
        complain(CtlWording::askReason(*cutOff));
        complain(QStringLiteral("nothing was sent; --force sends these settings anyway"));
        unsent(ChangeOutcome::Refused, sent.settings);
        return InvalidArguments;
    }
    const QString leftOut = settings.leftOutGateway
                                ? QLatin1Char(' ') + CtlWording::leftOutGateway(*settings.leftOutGateway)
                                : QString();
    // Goes the way of the outcome lines, so in the JSON format the proposal does not mix with the
    // array on standard output.
    printLine(invocation.options, sent.id + ": proposing " + describe(sent) + " on " + safe(interfaceName) + ". "
                                      + safe(CtlWording::freeAddressCaveat(settings) + leftOut) + '\n');
    // fromFile stays false, so there is no row counter and no summary. The wait keeps its default
    // without harm, as it appears only in the line for a device not found, and this one was.
    SetInvocation intoReach;
    intoReach.changes = {sent};
    intoReach.force = invocation.force;
    intoReach.options = invocation.options;
    // No second search: the proposal's record holds every interface and twin heard during the whole wait.
    return sendChanges(intoReach, {device}, *termination);
}
