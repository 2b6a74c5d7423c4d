#pragma once

#include "changejournal.h"
#include "commandline.h"
#include "devicenetwork.h"
#include "devicetimings.h"
#include "neighbourlookup.h"
#include "programoutput.h"
#include "receiving.h"

#include <QIODevice>

#include <memory>
#include <optional>

struct SetResult;
class TerminationSignals;
class UdpEndpoint;

// Runs what the command line asked for and returns the exit status. Where the traffic goes is
// handed in: the broadcast address and the workstation's interfaces by main(), loopback by tests,
// read anew at every command and narrowed to a command's --interface names; webPort and webRoute, the web probes' port
// and where their attempts go, likewise; so are the waits beyond the search, the program's by main(), short ones by
// tests. Every write to output and errors is checked: after one fails, the run's status is WriteFailed. While set runs,
// SIGINT, SIGTERM and SIGHUP stop it instead of the program: what was sent is printed with how far it got, and the
// status is Interrupted plus the signal's number. What the endpoint keeps of what arrives is handed in
// too: the defaults by main(), a small receive buffer by tests. Every change sent is recorded in the journal at
// journalPath, the user's by main(), a temporary file by tests; with none, nothing is recorded and undo has nothing
// to read. Each device's MAC address is looked up in the kernel's neighbour table unless a test hands in its own.
class DeviceCommands
{
public:
    DeviceCommands(LinkSource links, QIODevice &output, QIODevice &errors, DeviceTimings timings, quint16 webPort = 80,
                   AddressRoute webRoute = {}, QueueLimits receiving = {}, const QString &journalPath = {},
                   const NeighbourLookupSource &neighbourLookup = {});
    ~DeviceCommands();
    Q_DISABLE_COPY_MOVE(DeviceCommands)

    int run(const Invocation &invocation);

private:
    // Starts a search on the links as they are now; says on errors why a copy did not go out.
    // False when none did.
    bool sendSearch();
    // Says on errors how many replies the search lost since it was sent, after this many requests.
    void noteSearchLosses(int requests = 1);
    int list(const ListInvocation &invocation);
    int show(const ShowInvocation &invocation);
    int set(const SetInvocation &invocation);
    // What set does once the search is over: each change sent to its device's record (null when the
    // device did not answer) and confirmed, unless a record has twins on its links and --force is not given.
    // A device that reports the settings already is sent nothing, unless --resend; a dry run sends nothing.
    // The signals stop the sends and the confirmation, and so does a failed write: nobody would read the rest.
    int sendChanges(const SetInvocation &invocation, const QList<const TKorvelDevice *> &records,
                    const TerminationSignals &termination);
    // set's lines for people: on the output, or beside the JSON result on errors.
    void printLine(const SetOptions &options, const QByteArray &line);
    // set --format json's one array, on the output; nothing for the table.
    void printResults(const SetOptions &options, const QList<SetResult> &results);
    // suggest ID prints the proposal; set ID --into-reach sends it.
    int suggest(const SuggestInvocation &invocation);
    int printLinks();
    // The journal's commands (journalcommands.cpp).
    int history(const HistoryInvocation &invocation);
    int undo(const UndoInvocation &invocation);
    // The journal's changes, or nothing when it cannot be read, which has been said; the lines passed over named.
    std::optional<JournalRecord> readRecord();

    void print(const QByteArray &text);
    void complain(const QString &line);
    // Stops set: a signal caught, or an output that can no longer be written.
    bool stopRequested(const TerminationSignals &termination) const;

    LinkSource handedLinks;
    LinkSource links; // those of the command being run: handedLinks, or those of its --interface names
    ProgramOutput written;
    DeviceTimings timings;
    quint16 webPort;
    AddressRoute webRoute;
    std::unique_ptr<UdpEndpoint> endpoint;
    ReceiveLosses lossesBeforeSearch;
    std::unique_ptr<ChangeJournal> journal;
    // Names the MAC address of each device listed; the kernel's table unless a test hands in its own.
    std::unique_ptr<NeighbourLookup> neighbours;
};
