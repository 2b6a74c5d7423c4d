/*
 * Opens non-blocking TCP connections to lists of host texts and reduces each list, a group, to one
 * verdict. attempt() turns texts into entries of the shared attempts vector, startWaiting() and
 * start() connect them in the order they were handed in, and run() polls those in flight and
 * starts more as slots come free. finish() moves an attempt to its final state and is the only
 * place where inFlight falls, so each attempt that reached Connecting must pass through it.
 * settled(), accepted() and shortfall() only read the states; they change nothing.
 */
#include "webprobe.h"

#include "numericaddress.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Refusals for want of this machine's own resources: they say nothing about the device.
bool isLocalLimit(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

QByteArray systemReason(int error)
{
    // strerror() answers in the encoding of the locale, hence the detour through QString.
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)).toUtf8() : QByteArray();
}

WebProbe::WebProbe(quint16 port, Clock::time_point deadline, Route route)
    : port(port)
    , deadline(deadline)
    , route(std::move(route))
{
}

WebProbe::~WebProbe()
{
    // Closes the descriptors still open; for attempts that have already ended only the state is
    // overwritten.
    for (Attempt &attempt : attempts)
        finish(attempt, State::Failed);
}

WebProbe::Group WebProbe::attempt(const QByteArrayList &hosts, QAbstractSocket::NetworkLayerProtocol family, int scope)
{
    const Group group = groups.size();
    Hosts &entry = groups.emplace_back();
    entry.attemptOf.reserve(std::size_t(hosts.size()));
    // Local to this call, so an address is shared within one group only; the same address in a
    // second group gets an attempt of its own.
    QHash<QHostAddress, std::size_t> attemptFor;
    for (qsizetype host = 0; host < hosts.size(); ++host) {
        const std::optional<QHostAddress> address = webProbeTarget(hosts.at(host), family);
        if (!address) {
            // The empty slot keeps attemptOf in step with hosts, as accepted() returns a position
            // in that list.
            entry.attemptOf.emplace_back();
            continue;
        }
        const auto known = attemptFor.constFind(*address);
        if (known != attemptFor.cend()) {
            entry.attemptOf.emplace_back(*known);
            continue;
        }
        // Indices rather than pointers, because a later call can make the vector reallocate. In a
        // fresh probe the texts A, B, A, with B no target, give attemptOf {0, none, 0} and one
        // attempt whose firstHost is 0.
        attemptFor.insert(*address, attempts.size());
        entry.attemptOf.emplace_back(attempts.size());
        attempts.push_back({*address, group, host, scope});
    }
    startWaiting();
    return group;
}

// False when the attempt, and so those after it, must wait for one of ours to end (refusedHere).
bool WebProbe::start(Attempt &attempt)
{
    // The family and the link-local check below follow the routed address, not the reported one. A
    // null address matches neither family, so the attempt fails without a socket and is not
    // counted as tried.
    const QHostAddress target = route ? route(attempt.address) : attempt.address;
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (target.protocol() == QAbstractSocket::IPv4Protocol) {
        auto &peer = reinterpret_cast<sockaddr_in &>(storage);
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        // toIPv4Address() gives a number in host byte order, while the IPv6 bytes below are in
        // network order already and are copied as they stand.
        peer.sin_addr.s_addr = htonl(target.toIPv4Address());
        length = sizeof peer;
    } else if (target.protocol() == QAbstractSocket::IPv6Protocol) {
        auto &peer = reinterpret_cast<sockaddr_in6 &>(storage);
        peer.sin6_family = AF_INET6;
        peer.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = target.toIPv6Address();
        std::memcpy(peer.sin6_addr.s6_addr, bytes.c, sizeof bytes.c);
        length = sizeof peer;
        // Without its interface the system refuses a link-local peer (EINVAL).
        if (target.isLinkLocal()) {
            if (attempt.scope <= 0) {
                finish(attempt, State::Failed);
                return true;
            }
            peer.sin6_scope_id = uint32_t(attempt.scope);
        }
    } else {
        finish(attempt, State::Failed);
        return true;
    }

    // Non-blocking, so that connect() returns at once with EINPROGRESS and run() can wait for many
    // sockets together.
    attempt.fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (attempt.fd < 0)
        return refusedHere(attempt, errno);
    const bool connected = ::connect(attempt.fd, reinterpret_cast<const sockaddr *>(&storage), length) == 0;
    const int error = errno;
    if (!connected && error != EINPROGRESS && isLocalLimit(error))
        return refusedHere(attempt, error);
    // Set even when connect() fails at once, as with an unreachable network: the system did make
    // the attempt. An errno left by an earlier refusal no longer applies.
    attempt.tried = true;
    attempt.localError = 0;
    if (connected) {
        finish(attempt, State::Accepted);
    } else if (error == EINPROGRESS) {
        attempt.state = State::Connecting;
        ++inFlight;
    } else {
        finish(attempt, State::Failed);
    }
    return true;
}

// A refusal for want of this machine's resources is no verdict on the device. Each attempt of ours that
// ends gives a descriptor back, so while some are in flight this one waits for them; with none it stays
// untried. Any other refusal of socket() (no IPv6 here) fails it like an unreachable address.
bool WebProbe::refusedHere(Attempt &attempt, int error)
{
    if (!isLocalLimit(error)) {
        finish(attempt, State::Failed);
        return true;
    }
    attempt.localError = error;
    // The state stays Waiting, so the next startWaiting() tries again with a new socket.
    // localError is kept for shortfall() in case the deadline comes first.
    if (inFlight > 0) {
        if (attempt.fd >= 0)
            ::close(attempt.fd);
        attempt.fd = -1;
        return false;
    }
    finish(attempt, State::Untried);
    return true;
}

void WebProbe::finish(Attempt &attempt, State state)
{
    // Looks at the old state, so it must come before the assignment below. An attempt that
    // connect() accepted at once was still Waiting and was never counted.
    if (attempt.state == State::Connecting)
        --inFlight;
    if (attempt.fd >= 0) {
        if (state == State::Accepted)
            ::shutdown(attempt.fd, SHUT_WR);
        ::close(attempt.fd);
        attempt.fd = -1;
    }
    attempt.state = state;
}

void WebProbe::startWaiting()
{
    if (expired())
        return;
    for (Attempt &attempt : attempts) {
        if (inFlight >= MaxAttemptsAtOnce)
            return;
        // A refusal ends the whole pass, since the attempts behind this one would meet the same
        // shortage.
        if (attempt.state == State::Waiting && !start(attempt))
            return;
    }
}

// An attempt behind an address that already accepted cannot change its group's verdict.
void WebProbe::dropWhatCannotMatter()
{
    // The largest value stands for no acceptance, so that nothing in such a group is dropped. If
    // host 2 of 0 to 3 accepted, host 3 is given up, while 0 and 1 go on because either could
    // still become the first.
    std::vector<qsizetype> firstAccepted(groups.size(), std::numeric_limits<qsizetype>::max());
    for (const Attempt &attempt : attempts) {
        if (attempt.state == State::Accepted)
            firstAccepted[attempt.group] = std::min(firstAccepted[attempt.group], attempt.firstHost);
    }
    for (Attempt &attempt : attempts) {
        const bool pending = attempt.state == State::Waiting || attempt.state == State::Connecting;
        if (pending && attempt.firstHost > firstAccepted[attempt.group])
            finish(attempt, State::Failed);
    }
}

void WebProbe::run(std::chrono::milliseconds slice)
{
    startWaiting();
    std::vector<pollfd> watched;
    // Runs parallel to watched. The pointers hold because nothing adds to attempts during run().
    std::vector<Attempt *> owners;
    for (Attempt &attempt : attempts) {
        if (attempt.state == State::Connecting) {
            watched.push_back({attempt.fd, POLLOUT, 0});
            owners.push_back(&attempt);
        }
    }
    if (!watched.empty()) {
        // Rounded up: with 0.4 ms left, rounding down would poll with 0 and spin until the
        // deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(remaining());
        const auto wait = expired() ? std::chrono::milliseconds(0) : std::min(slice, left);
        // poll() takes an int, and a negative one would wait without limit.
        if (::poll(watched.data(), nfds_t(watched.size()), int(std::min<qint64>(wait.count(), INT_MAX))) > 0) {
            for (std::size_t i = 0; i < watched.size(); ++i) {
                if (watched[i].revents == 0)
                    continue;
                int error = 0;
                socklen_t length = sizeof error;
                // A failed connection can also be reported as writable, so SO_ERROR has to confirm
                // the success.
                const bool connected = ::getsockopt(watched[i].fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                                       && error == 0 && (watched[i].revents & POLLOUT);
                finish(*owners[i], connected ? State::Accepted : State::Failed);
            }
        }
    }
    // Comes before the refill below, so that freed slots do not go to attempts that no longer
    // matter.
    dropWhatCannotMatter();
    // After this sweep nothing is pending, so each group has a final verdict.
    if (expired()) {
        // What was still connecting at the deadline has failed; what was not yet started never will.
        for (Attempt &attempt : attempts) {
            if (attempt.state == State::Connecting)
                finish(attempt, State::Failed);
            else if (attempt.state == State::Waiting)
                finish(attempt, State::Untried);
        }
        return;
    }
    startWaiting();
}

void WebProbe::runUntilSettled()
{
    const auto unsettled = [this] {
        for (Group group = 0; group < groups.size(); ++group) {
            if (!settled(group))
                return true;
        }
        return false;
    };
    // Does not spin: before the deadline, startWaiting() leaves an attempt waiting only while
    // others are in flight, so poll() has something to wait for.
    while (unsettled())
        run(std::chrono::ceil<std::chrono::milliseconds>(remaining()));
}

// The first host in list order that has not failed decides. Failed, Connecting, Accepted is
// Pending at 1, because host 1 may still win over host 2. A group with no targets is Failed from
// the start.
std::pair<WebProbe::Verdict, qsizetype> WebProbe::verdictOf(Group group) const
{
    const std::vector<std::optional<std::size_t>> &attemptOf = groups.at(group).attemptOf;
    for (std::size_t host = 0; host < attemptOf.size(); ++host) {
        if (!attemptOf[host])
            continue;
        switch (attempts[*attemptOf[host]].state) {
        case State::Accepted:
            return {Verdict::Accepted, qsizetype(host)};
        case State::Failed:
        case State::Untried:
            continue;
        case State::Waiting:
        case State::Connecting:
            return {Verdict::Pending, qsizetype(host)};
        }
    }
    return {Verdict::Failed, -1};
}

bool WebProbe::settled(Group group) const
{
    return verdictOf(group).first != Verdict::Pending;
}

std::optional<qsizetype> WebProbe::accepted(Group group) const
{
    const auto [verdict, host] = verdictOf(group);
    if (verdict != Verdict::Accepted)
        return std::nullopt;
    return host;
}

std::optional<ProbeShortfall> WebProbe::shortfall(Group group) const
{
    if (verdictOf(group).first != Verdict::Failed)
        return std::nullopt;
    const std::vector<std::optional<std::size_t>> &attemptOf = groups.at(group).attemptOf;
    ProbeShortfall shortfall{0, qsizetype(attemptOf.size())};
    bool untried = false;
    // Counts host texts, not attempts: for A, A, B and a text that is no target, with A failed and
    // B untried, tried is 2 and listed 4.
    for (const std::optional<std::size_t> &index : attemptOf) {
        if (!index)
            continue;
        const Attempt &attempt = attempts[*index];
        if (attempt.tried)
            ++shortfall.tried;
        if (attempt.state == State::Untried) {
            untried = true;
            // The first errno found is kept; hosts that only the deadline left untried contribute
            // 0.
            if (!shortfall.failedLocally())
                shortfall.localError = attempt.localError;
        }
    }
    if (!untried)
        return std::nullopt;
    return shortfall;
}

WebProbe::Clock::duration WebProbe::remaining() const
{
    // Never negative, so callers can turn it into a timeout directly.
    return std::max(deadline - Clock::now(), Clock::duration::zero());
}
