/*
 * Cuts netlink datagrams into messages and attributes, and reads whole table dumps over a
 * NETLINK_ROUTE socket. messagesOf splits a datagram, dumpPart keeps what answers one request, and
 * attributes splits a body further. Dump::read sends a request and passes the kernel's datagrams
 * to dumpPart until one ends the dump, reports an error, or time runs out. The parsers return
 * views into the bytes they are given, which must outlive the result.
 */
#include "rtnetlink.h"

#include <QDeadlineTimer>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The kernel answers a dump at once; a table that says nothing within this is not read.
constexpr int ReadBoundMs = 1000;
// As large as one datagram of a dump gets: the kernel fills at most a page's worth, or 32 KiB.
constexpr std::size_t DatagramSize = 64 * 1024;

} // namespace

namespace Rtnetlink {

std::optional<QList<std::pair<quint16, QByteArrayView>>> attributes(QByteArrayView body, qsizetype fixedSize)
{
    QList<std::pair<quint16, QByteArrayView>> found;
    // A body no longer than its fixed part skips the loop and gives an empty list, not a failure.
    for (qsizetype offset = aligned(fixedSize); offset < body.size();) {
        const std::optional<rtattr> attribute = readAt<rtattr>(body, offset);
        if (!attribute || attribute->rta_len < sizeof(rtattr) || attribute->rta_len > body.size() - offset)
            return std::nullopt;
        found.append({attribute->rta_type,
                      body.sliced(offset + qsizetype(sizeof(rtattr)), attribute->rta_len - qsizetype(sizeof(rtattr)))});
        // rta_len counts the 4-byte header but not the padding: a 6-byte link-layer address has
        // length 10, and the next attribute starts at 12.
        offset += aligned(attribute->rta_len);
    }
    return found;
}

QList<Message> messagesOf(QByteArrayView datagram)
{
    QList<Message> messages;
    for (qsizetype offset = 0; offset < datagram.size();) {
        const std::optional<nlmsghdr> header = readAt<nlmsghdr>(datagram, offset);
        // A length of 0 would never move the offset on. Unlike attributes, this keeps the messages
        // read before the malformed one.
        if (!header || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > datagram.size() - offset)
            break;
        messages.append(
            {header->nlmsg_type, header->nlmsg_seq,
             datagram.sliced(offset + qsizetype(sizeof(nlmsghdr)), header->nlmsg_len - qsizetype(sizeof(nlmsghdr)))});
        offset += aligned(header->nlmsg_len);
    }
    return messages;
}

DumpPart dumpPart(QByteArrayView datagram, quint32 sequence, quint16 type)
{
    DumpPart part;
    for (const Message &message : messagesOf(datagram)) {
        // The rest of a dump that an earlier read gave up on may still be queued in the socket;
        // its older number keeps it out.
        if (message.sequence != sequence)
            continue;
        if (message.type == NLMSG_DONE) {
            part.done = true;
            break;
        }
        if (message.type == NLMSG_ERROR) {
            const std::optional<int> error = readAt<int>(message.body, 0);
            // An error of 0 or a missing one becomes -EPROTO, so that this message always leaves a
            // nonzero error and cannot pass for success.
            part.error = error && *error < 0 ? *error : -EPROTO;
            break;
        }
        if (message.type == type)
            part.bodies.append(message.body);
    }
    return part;
}

// A failed call leaves -1, which read and the destructor both test for.
Dump::Dump()
    : socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
{
}

Dump::~Dump()
{
    if (socket >= 0)
        ::close(socket);
}

std::optional<QList<QByteArray>> Dump::read(QByteArray request, quint16 type)
{
    if (socket < 0 || request.size() < qsizetype(sizeof(nlmsghdr)))
        return std::nullopt;
    nlmsghdr header;
    std::memcpy(&header, request.constData(), sizeof header);
    header.nlmsg_len = quint32(request.size());
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    // A new number for each read lets dumpPart tell its answer from earlier ones.
    header.nlmsg_seq = ++sequence;
    std::memcpy(request.data(), &header, sizeof header);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket, request.constData(), std::size_t(request.size()), 0,
                 reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
        != request.size())
        return std::nullopt;

    QList<QByteArray> bodies;
    QByteArray datagram(qsizetype(DatagramSize), Qt::Uninitialized);
    // Bounds the whole dump rather than each wait, so a slow run of datagrams cannot stretch it.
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
        const DumpPart part = dumpPart(QByteArrayView(datagram).first(size), sequence, type);
        // Bodies gathered so far are given up as well, so the caller gets a whole table or
        // nothing.
        if (part.error != 0)
            return std::nullopt;
        // Copied, because the next recvfrom overwrites the buffer these views point into.
        for (const QByteArrayView body : part.bodies)
            bodies.append(body.toByteArray());
        if (part.done)
            return bodies;
    }
}

} // namespace Rtnetlink
