#pragma once

#include "devicenetwork.h"

#include <QAbstractSocket>
#include <QByteArrayList>
#include <QHostAddress>

#include <chrono>
#include <optional>
#include <vector>

// The system's text for an errno, in UTF-8; empty for 0.
QByteArray systemReason(int error);

// What a verdict could not rest on because of this machine's limits, not the device's: hosts that were never
// tried, the deadline having come first or the system having refused them here. A host counts as tried once
// its attempt was started: connect() was issued and the system did not refuse it for want of its own
// resources; one still unanswered at the deadline was tried. Texts that are no target are never tried.
struct ProbeShortfall
{
    qsizetype tried = 0;  // of the host texts handed in
    qsizetype listed = 0; // the host texts handed in
    // The errno with which the system refused an attempt for want of its own resources (EMFILE, ENFILE,
    // ENOBUFS, ENOMEM); 0 when only the deadline left hosts untried.
    int localError = 0;

    bool failedLocally() const { return localError != 0; }
    // The system's text for localError, in UTF-8; empty without one.
    QByteArray localReason() const { return systemReason(localError); }
};

// Tests whether a device's web interface accepts a TCP connection, on all of its addresses at once:
// non-blocking attempts polled together, all bounded by one deadline, so a device with many silent
// addresses holds the caller no longer than one with a single one. The caller blocks in run();
// nothing here needs an event loop, and nothing throws. No data is exchanged on a connection.
class WebProbe
{
public:
    using Clock = std::chrono::steady_clock;
    using Route = AddressRoute;
    // One list of hosts handed to attempt(), with one verdict.
    using Group = std::size_t;

    // Attempts in flight at any moment; further ones start as earlier ones end.
    static constexpr std::size_t MaxAttemptsAtOnce = 256;

    WebProbe(quint16 port, Clock::time_point deadline, Route route = {});
    ~WebProbe();
    Q_DISABLE_COPY_MOVE(WebProbe)

    // Starts an attempt at every host text that is a web probe target of the family (numeric, one a device
    // can hold); other texts fail without one. The same address twice gets one attempt. A link-local IPv6
    // address (fe80::/10) is connected to on the interface with index scope; without one (0) it fails
    // without an attempt, since the system cannot tell which link is meant.
    Group attempt(const QByteArrayList &hosts, QAbstractSocket::NetworkLayerProtocol family, int scope = 0);

    // Follows the attempts for at most slice, never past the deadline; returns as soon as one ends.
    void run(std::chrono::milliseconds slice);
    // Follows the attempts until every group's verdict is known.
    void runUntilSettled();

    // Whether the group's verdict can no longer change.
    bool settled(Group group) const;
    // The position in the group's hosts of the first that accepted, as the one-after-the-other order
    // finds it: every earlier host failed, or was still pending at the deadline. Nothing while unsettled.
    std::optional<qsizetype> accepted(Group group) const;
    // When no host of the settled group accepted, and some were never tried: how many were, and why not all.
    // Nothing else.
    std::optional<ProbeShortfall> shortfall(Group group) const;

    Clock::duration remaining() const;

private:
    // Untried: never started, the deadline having come first or the system having refused it here.
    enum class State { Waiting, Connecting, Accepted, Failed, Untried };
    struct Attempt
    {
        QHostAddress address;
        Group group;
        qsizetype firstHost;
        int scope; // the interface a link-local target is reached on
        State state = State::Waiting;
        int fd = -1;
        bool tried = false;
        int localError = 0; // the system's last refusal for want of its own resources, while untried
    };
    struct Hosts
    {
        // Per host text, the index of its attempt, or none.
        std::vector<std::optional<std::size_t>> attemptOf;
    };
    enum class Verdict { Pending, Accepted, Failed };
    std::pair<Verdict, qsizetype> verdictOf(Group group) const;

    bool expired() const { return Clock::now() >= deadline; }
    bool start(Attempt &attempt);
    bool refusedHere(Attempt &attempt, int error);
    void finish(Attempt &attempt, State state);
    void startWaiting();
    void dropWhatCannotMatter();

    quint16 port;
    Clock::time_point deadline;
    Route route;
    std::vector<Attempt> attempts;
    std::vector<Hosts> groups;
    std::size_t inFlight = 0;
};
