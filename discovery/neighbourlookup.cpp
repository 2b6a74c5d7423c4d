/*
 * Answers which link-layer address belongs to an IPv4 address, from a copy of the kernel's
 * neighbour table. The first lookup opens a netlink socket for change events and reads the table;
 * later ones apply the queued events before they search. take() and drop() are the only steps that
 * alter single entries, whether these come from the table or from an event. When events were lost,
 * the copy is thrown away and built anew within the same lookup.
 */
#include "neighbourlookup.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A flood of changes must not hold a lookup: what is left waits for the next one.
constexpr int MaxDatagramsPerLookup = 256;
constexpr std::size_t DatagramSize = 64 * 1024;

// Only an entry of a host that answered names its link-layer address.
bool answered(NeighbourState state)
{
    return state != NeighbourState::Incomplete && state != NeighbourState::Failed && state != NeighbourState::None;
}

int openEvents()
{
    // Non-blocking, because followChanges() reads until the queue is empty and must not wait there
    // for the next event.
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (socket < 0)
        return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // Subscribes to neighbour changes; without a group the socket would receive no such events.
    local.nl_groups = RTMGRP_NEIGH;
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

} // namespace

SystemNeighbourLookup::~SystemNeighbourLookup()
{
    if (events >= 0)
        ::close(events);
}

QByteArray SystemNeighbourLookup::linkLayerAddressOf(const QHostAddress &address, int interfaceIndex)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    if (!read) {
        // Joined before the table is read, so that no change falls between the two.
        events = openEvents();
        read = true;
        addresses.clear();
        for (const NeighbourEntry &entry : table.read(QAbstractSocket::IPv4Protocol).value_or(QList<NeighbourEntry>()))
            take(entry);
    } else if (!followChanges()) {
        // With read cleared, the nested call takes the first branch and cannot come back here, so
        // it goes one level deep. The old socket is closed first, since openEvents() puts a new
        // one in its place.
        read = false;
        if (events >= 0)
            ::close(events);
        events = -1;
        return linkLayerAddressOf(address, interfaceIndex);
    }
    const quint32 number = address.toIPv4Address();
    if (interfaceIndex > 0)
        return addresses.value({number, interfaceIndex});
    // The key holds address and interface together, so without an index the entries have to be
    // walked. If several interfaces hold the address, which one is returned is not defined, as the
    // hash has no order.
    for (auto it = addresses.cbegin(); it != addresses.cend(); ++it) {
        if (it.key().first == number)
            return it.value();
    }
    return {};
}

bool SystemNeighbourLookup::followChanges()
{
    if (events < 0)
        return true;
    QByteArray datagram(qsizetype(DatagramSize), Qt::Uninitialized);
    for (int received = 0; received < MaxDatagramsPerLookup; ++received) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = ::recvfrom(events, datagram.data(), DatagramSize, 0, reinterpret_cast<sockaddr *>(&sender),
                                        &senderSize);
        // An interrupted call is tried again but still counts towards the limit.
        if (size < 0 && errno == EINTR)
            continue;
        // An empty queue ends the reading normally. ENOBUFS means that the kernel dropped events,
        // so the copy can no longer be brought up to date from them.
        if (size < 0)
            return errno != ENOBUFS;
        // Only the kernel speaks for the table.
        if (sender.nl_pid != 0)
            continue;
        const NeighbourChanges changes = parseNeighbourChanges(QByteArrayView(datagram).first(size));
        for (const NeighbourEntry &entry : changes.changed)
            take(entry);
        for (const NeighbourEntry &entry : changes.removed)
            drop(entry);
    }
    return true;
}

// An entry that has neither answered nor failed, such as an incomplete one, leaves the address
// already held in place.
void SystemNeighbourLookup::take(const NeighbourEntry &entry)
{
    if (entry.address.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    // A failed entry keeps the address it last had, which no longer answers for it.
    if (answered(entry.state) && !entry.linkLayerAddress.isEmpty())
        addresses.insert({entry.address.toIPv4Address(), entry.interfaceIndex}, entry.linkLayerAddress);
    else if (entry.state == NeighbourState::Failed)
        drop(entry);
}

void SystemNeighbourLookup::drop(const NeighbourEntry &entry)
{
    if (entry.address.protocol() == QAbstractSocket::IPv4Protocol)
        addresses.remove({entry.address.toIPv4Address(), entry.interfaceIndex});
}

std::unique_ptr<NeighbourLookup> neighbourLookupOf(const NeighbourLookupSource &source)
{
    if (source)
        return source();
    return std::make_unique<SystemNeighbourLookup>();
}
