#pragma once

#include "commandline.h"
#include "devicenetwork.h"
#include "devicetimings.h"
#include "neighbourlookup.h"
#include "programoutput.h"
#include "receiving.h"

#include <QIODevice>

#include <memory>

class TerminationSignals;
class UdpEndpoint;

// Runs what the command line asked for and returns the exit status. Where the traffic goes is
// handed in: the broadcast address and the workstation's interfaces by main(), loopback by tests,
// read anew at every command and narrowed to a command's --interface names; webPort and webRoute, the web probes' port
// and where their attempts go, likewise; so are the waits beyond the search, the program's by main(), short ones by
// tests. Every write to output and errors is checked: after one fails, the run's status is WriteFailed. While set runs,
// SIGINT, SIGTERM and SIGHUP stop it instead of the program: what was sent is printed with how far it got, and the
// status is Interrupted plus the signal's number. What the endpoint keeps of what arrives is handed in
// too: the defaults by main(), a small receive buffer by tests; and where each device's MAC address is looked up:
// the kernel's neighbour table unless a test hands in its own.
class DeviceCommands
{
public:
    DeviceCommands(LinkSource links, QIODevice &output, QIODevice &errors, DeviceTimings timings, quint16 webPort = 80,
                   AddressRoute webRoute = {}, QueueLimits receiving = {},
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
    // The signals stop the sends and the confirmation, and so does a failed write: nobody would read the rest.
    int sendChanges(const SetInvocation &invocation, const QList<const TKorvelDevice *> &records,
                    const TerminationSignals &termination);
    // suggest ID prints the proposal; set ID --into-reach sends it.
    int suggest(const SuggestInvocation &invocation);
    int printLinks();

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
    // Names the MAC address of each device listed; the kernel's table unless a test hands in its own.
    std::unique_ptr<NeighbourLookup> neighbours;
};
