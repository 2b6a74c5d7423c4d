/*
 * Turns the kernel's rtnetlink neighbour messages into NeighbourEntry values and
 * ResolutionSettings. NeighbourTable builds a request, has its Dump collect the bodies of the
 * whole answer, and decodes them with entryOf or parseResolutionSettings; parseNeighbourMessages
 * and parseNeighbourChanges run the same entryOf over the bytes of a single datagram. A body that
 * cannot be decoded is left out by itself, while a failed dump makes the whole read return
 * nothing. Both reads share one Dump, and so one socket and one running sequence number.
 */
#include "neighbourtable.h"

#include "rtnetlink.h"

#include <QtEndian>

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

using Rtnetlink::readAt;

namespace {

// Apart from NUD_NONE, which is 0, the NUD_* values are single bits, so a combination such as
// NUD_REACHABLE | NUD_STALE matches no case. It yields nothing, and entryOf then drops the entry.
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
    const auto attributes = Rtnetlink::attributes(body, sizeof(ndmsg));
    if (!state || !attributes)
        return std::nullopt;
    NeighbourEntry entry{{}, header->ndm_ifindex, *state, {}};
    // Set only by an NDA_DST whose size fits the header's family: 4 bytes for AF_INET, 16 for
    // AF_INET6. Without one the address would stay null, so the entry is dropped at the end.
    bool named = false;
    for (const auto &[type, value] : *attributes) {
        if (type == NDA_DST) {
            if (header->ndm_family == AF_INET && value.size() == 4) {
                quint32 address;
                // Copied out because the view promises no alignment. The bytes come in network
                // order and QHostAddress takes a host-order number: C0 A8 01 05 becomes
                // 0xC0A80105, which is 192.168.1.5.
                std::memcpy(&address, value.data(), 4);
                entry.address = QHostAddress(qFromBigEndian(address));
                named = true;
            } else if (header->ndm_family == AF_INET6 && value.size() == 16) {
                entry.address = QHostAddress(reinterpret_cast<const quint8 *>(value.data()));
                named = true;
            }
        } else if (type == NDA_LLADDR) {
            // A deep copy, since value only views the body and the entry may outlive it.
            entry.linkLayerAddress = value.toByteArray();
        }
    }
    return named ? std::optional(entry) : std::nullopt;
}

// Demands the exact size, where readAt alone would take the first bytes of a longer value: an
// 8-byte value read as quint32 yields nothing.
template <typename T>
std::optional<T> numberOf(QByteArrayView value)
{
    return value.size() == qsizetype(sizeof(T)) ? readAt<T>(value, 0) : std::nullopt;
}

} // namespace

std::optional<std::pair<int, ResolutionSettings>> parseResolutionSettings(QByteArrayView body)
{
    const auto attributes = Rtnetlink::attributes(body, sizeof(ndtmsg));
    // A body shorter than ndtmsg gives an empty attribute list rather than a failure, so its
    // length is checked separately.
    if (body.size() < qsizetype(sizeof(ndtmsg)) || !attributes)
        return std::nullopt;
    for (const auto &[type, value] : *attributes) {
        if (type != NDTA_PARMS)
            continue;
        // The value is itself a run of attributes with no fixed part in front, hence the 0.
        const auto parameters = Rtnetlink::attributes(value, 0);
        if (!parameters)
            return std::nullopt;
        std::optional<quint32> index, broadcasts, daemon;
        std::optional<quint64> interval;
        for (const auto &[parameter, number] : *parameters) {
            if (parameter == NDTPA_IFINDEX)
                index = numberOf<quint32>(number);
            else if (parameter == NDTPA_MCAST_PROBES)
                broadcasts = numberOf<quint32>(number);
            else if (parameter == NDTPA_APP_PROBES)
                daemon = numberOf<quint32>(number);
            else if (parameter == NDTPA_RETRANS_TIME)
                interval = numberOf<quint64>(number);
        }
        // A number of the wrong size counts as lacking too. The index is not required: a set
        // without one is reported as interface 0, which resolutionSettings takes for the defaults.
        if (!broadcasts || !daemon || !interval)
            return std::nullopt;
        return std::pair(int(index.value_or(0)), ResolutionSettings{*broadcasts, *daemon, *interval});
    }
    return std::nullopt;
}

NeighbourMessages parseNeighbourMessages(QByteArrayView datagram, quint32 sequence)
{
    const Rtnetlink::DumpPart part = Rtnetlink::dumpPart(datagram, sequence, RTM_NEWNEIGH);
    NeighbourMessages messages;
    messages.done = part.done;
    messages.error = part.error;
    for (const QByteArrayView body : part.bodies) {
        if (std::optional<NeighbourEntry> entry = entryOf(body))
            messages.entries.append(std::move(*entry));
    }
    return messages;
}

// Notices answer no request, so sequence numbers are not compared here. An entry changed and then
// removed within one datagram appears in both lists.
NeighbourChanges parseNeighbourChanges(QByteArrayView datagram)
{
    NeighbourChanges changes;
    for (const Rtnetlink::Message &message : Rtnetlink::messagesOf(datagram)) {
        if (message.type != RTM_NEWNEIGH && message.type != RTM_DELNEIGH)
            continue;
        if (std::optional<NeighbourEntry> entry = entryOf(message.body))
            (message.type == RTM_NEWNEIGH ? changes.changed : changes.removed).append(std::move(*entry));
    }
    return changes;
}

NeighbourTable::NeighbourTable() = default;
NeighbourTable::~NeighbourTable() = default;

std::optional<QList<NeighbourEntry>> NeighbourTable::read(QAbstractSocket::NetworkLayerProtocol family)
{
    // Zeroed first; Dump::read fills in the length, flags and sequence number, which leaves the
    // type and family to set here.
    struct
    {
        nlmsghdr header;
        ndmsg body;
    } request{};
    request.header.nlmsg_type = RTM_GETNEIGH;
    // Any other protocol value asks for all families; entryOf then keeps only the IPv4 and IPv6
    // entries.
    request.body.ndm_family = family == QAbstractSocket::IPv4Protocol   ? AF_INET
                              : family == QAbstractSocket::IPv6Protocol ? AF_INET6
                                                                        : AF_UNSPEC;
    const std::optional<QList<QByteArray>> bodies = dump.read(
        QByteArray(reinterpret_cast<const char *>(&request), sizeof request), RTM_NEWNEIGH);
    if (!bodies)
        return std::nullopt;
    QList<NeighbourEntry> entries;
    for (const QByteArray &body : *bodies) {
        if (std::optional<NeighbourEntry> entry = entryOf(body))
            entries.append(std::move(*entry));
    }
    return entries;
}

std::optional<ResolutionSettings> NeighbourTable::resolutionSettings(int interfaceIndex)
{
    struct
    {
        nlmsghdr header;
        ndtmsg body;
    } request{};
    request.header.nlmsg_type = RTM_GETNEIGHTBL;
    request.body.ndtm_family = AF_INET;
    const std::optional<QList<QByteArray>> bodies = dump.read(
        QByteArray(reinterpret_cast<const char *>(&request), sizeof request), RTM_NEWNEIGHTBL);
    if (!bodies)
        return std::nullopt;
    // Held back until every body has been looked at, since the interface's own set may come later.
    // With sets for 0, 2 and 3, asking for 3 returns its own and asking for 5 returns those of 0.
    std::optional<ResolutionSettings> defaults;
    for (const QByteArray &body : *bodies) {
        const auto settings = parseResolutionSettings(body);
        if (settings && settings->first == interfaceIndex)
            return settings->second;
        if (settings && settings->first == 0 && !defaults)
            defaults = settings->second;
    }
    return defaults;
}
