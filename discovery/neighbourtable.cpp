#include "neighbourtable.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// The kernel answers a dump at once; a table that says nothing within this is not read.
constexpr int ReadBoundMs = 1000;
// As large as one datagram of a dump gets: the kernel fills at most a page's worth, or 32 KiB.
constexpr std::size_t DatagramSize = 64 * 1024;

template <typename T>
std::optional<T> readAt(QByteArrayView bytes, qsizetype offset)
{
    T value;
    if (offset < 0 || bytes.size() - offset < qsizetype(sizeof value))
        return std::nullopt;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

qsizetype aligned(qsizetype size)
{
    return (size + 3) & ~qsizetype(3);
}

std::optional<NeighbourState> stateOf(quint16 state)
{
    switch (state) {
    case NUD_NONE:
        return NeighbourState::None;
    case NUD_INCOMPLETE:
        return NeighbourState::Incomplete;
    case NUD_REACHABLE:
        return NeighbourState::Reachable;
    case NUD_STALE:
        return NeighbourState::Stale;
    case NUD_DELAY:
        return NeighbourState::Delay;
    case NUD_PROBE:
        return NeighbourState::Probe;
    case NUD_FAILED:
        return NeighbourState::Failed;
    case NUD_NOARP:
        return NeighbourState::NoArp;
    case NUD_PERMANENT:
        return NeighbourState::Permanent;
    }
    return std::nullopt;
}

// One RTM_NEWNEIGH's body: the ndmsg, then its attributes. Nothing when it names no address of its family.
std::optional<NeighbourEntry> entryOf(QByteArrayView body)
{
    const std::optional<ndmsg> header = readAt<ndmsg>(body, 0);
    if (!header)
        return std::nullopt;
    const std::optional<NeighbourState> state = stateOf(header->ndm_state);
    if (!state)
        return std::nullopt;
    NeighbourEntry entry{{}, header->ndm_ifindex, *state, {}};
    bool named = false;
    for (qsizetype offset = aligned(sizeof(ndmsg)); offset < body.size();) {
        const std::optional<rtattr> attribute = readAt<rtattr>(body, offset);
        if (!attribute || attribute->rta_len < sizeof(rtattr) || attribute->rta_len > body.size() - offset)
            return std::nullopt;
        const QByteArrayView value = body.sliced(offset + qsizetype(sizeof(rtattr)),
                                                 attribute->rta_len - qsizetype(sizeof(rtattr)));
        if (attribute->rta_type == NDA_DST) {
            if (header->ndm_family == AF_INET && value.size() == 4) {
                quint32 address;
                std::memcpy(&address, value.data(), 4);
                entry.address = QHostAddress(qFromBigEndian(address));
                named = true;
            } else if (header->ndm_family == AF_INET6 && value.size() == 16) {
                entry.address = QHostAddress(reinterpret_cast<const quint8 *>(value.data()));
                named = true;
            }
        } else if (attribute->rta_type == NDA_LLADDR) {
            entry.linkLayerAddress = value.toByteArray();
        }
        offset += aligned(attribute->rta_len);
    }
    return named ? std::optional(entry) : std::nullopt;
}

} // namespace

NeighbourMessages parseNeighbourMessages(QByteArrayView datagram, quint32 sequence)
{
    NeighbourMessages messages;
    for (qsizetype offset = 0; offset < datagram.size();) {
        const std::optional<nlmsghdr> header = readAt<nlmsghdr>(datagram, offset);
        if (!header || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > datagram.size() - offset)
            break;
        const QByteArrayView body = datagram.sliced(offset + qsizetype(sizeof(nlmsghdr)),
                                                    header->nlmsg_len - qsizetype(sizeof(nlmsghdr)));
        offset += aligned(header->nlmsg_len);
        if (header->nlmsg_seq != sequence)
            continue;
        if (header->nlmsg_type == NLMSG_DONE) {
            messages.done = true;
            break;
        }
        if (header->nlmsg_type == NLMSG_ERROR) {
            const std::optional<int> error = readAt<int>(body, 0);
            messages.error = error && *error < 0 ? *error : -EPROTO;
            break;
        }
        if (header->nlmsg_type != RTM_NEWNEIGH)
            continue;
        if (std::optional<NeighbourEntry> entry = entryOf(body))
            messages.entries.append(std::move(*entry));
    }
    return messages;
}

NeighbourChanges parseNeighbourChanges(QByteArrayView datagram)
{
    NeighbourChanges changes;
    for (qsizetype offset = 0; offset < datagram.size();) {
        const std::optional<nlmsghdr> header = readAt<nlmsghdr>(datagram, offset);
        if (!header || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > datagram.size() - offset)
            break;
        const QByteArrayView body = datagram.sliced(offset + qsizetype(sizeof(nlmsghdr)),
                                                    header->nlmsg_len - qsizetype(sizeof(nlmsghdr)));
        offset += aligned(header->nlmsg_len);
        if (header->nlmsg_type != RTM_NEWNEIGH && header->nlmsg_type != RTM_DELNEIGH)
            continue;
        if (std::optional<NeighbourEntry> entry = entryOf(body))
            (header->nlmsg_type == RTM_NEWNEIGH ? changes.changed : changes.removed).append(std::move(*entry));
    }
    return changes;
}

NeighbourTable::NeighbourTable()
    : socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
{
}

NeighbourTable::~NeighbourTable()
{
    if (socket >= 0)
        ::close(socket);
}

std::optional<QList<NeighbourEntry>> NeighbourTable::read(QAbstractSocket::NetworkLayerProtocol family)
{
    if (socket < 0)
        return std::nullopt;
    struct
    {
        nlmsghdr header;
        ndmsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = ++sequence;
    request.body.ndm_family = family == QAbstractSocket::IPv4Protocol   ? AF_INET
                              : family == QAbstractSocket::IPv6Protocol ? AF_INET6
                                                                        : AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket, &request, sizeof request, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
        != qsizetype(sizeof request))
        return std::nullopt;

    QList<NeighbourEntry> entries;
    QByteArray datagram(qsizetype(DatagramSize), Qt::Uninitialized);
    const QDeadlineTimer deadline(ReadBoundMs);
    for (;;) {
        if (deadline.hasExpired())
            return std::nullopt;
        pollfd readable{socket, POLLIN, 0};
        if (::poll(&readable, 1, int(deadline.remainingTime())) <= 0)
            return std::nullopt;
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = ::recvfrom(socket, datagram.data(), DatagramSize, 0, reinterpret_cast<sockaddr *>(&sender),
                                        &senderSize);
        if (size < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (size <= 0)
            return std::nullopt;
        // Only the kernel speaks for the table.
        if (sender.nl_pid != 0)
            continue;
        NeighbourMessages messages = parseNeighbourMessages(QByteArrayView(datagram).first(size), sequence);
        if (messages.error != 0)
            return std::nullopt;
        entries.append(std::move(messages.entries));
        if (messages.done)
            return entries;
    }
}
