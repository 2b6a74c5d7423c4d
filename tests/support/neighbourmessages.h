/*
 * Assembles rtnetlink messages byte by byte from the kernel's own structs. Attributes are built
 * first and joined by the caller, then a neighbour or route function puts its fixed body before
 * them and wraps both in a netlink header. A dump is such messages one after another with the same
 * sequence number, closed by the done message.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QtEndian>

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

// rtnetlink messages as the kernel writes them into a neighbour or route dump, for the parsers' tests and seeds.
namespace NeighbourMessage {

// Netlink aligns messages and attributes to 4 bytes; a size that is already a multiple, or empty
// input, stays as it is.
inline QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
    return bytes;
}

// Copies the object's raw memory in host byte order, so T must be a plain struct or number.
template <typename T>
QByteArray bytesOf(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

inline QByteArray attribute(unsigned short type, const QByteArray &value)
{
    rtattr header{};
    // The length leaves the padding out: a 6-byte value gives 4 + 6 = 10, while 12 bytes are
    // written.
    header.rta_len = static_cast<unsigned short>(sizeof header + value.size());
    header.rta_type = type;
    return padded(bytesOf(header) + value);
}

inline QByteArray message(quint16 type, quint32 sequence, const QByteArray &body)
{
    nlmsghdr header{};
    // Counts the padding inside body, but not what is added after it.
    header.nlmsg_len = quint32(sizeof header + body.size());
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_MULTI;
    header.nlmsg_seq = sequence;
    return padded(bytesOf(header) + body);
}

// IPv4 gives a 4-byte value in network order, any other protocol 16 bytes, an IPv4-mapped IPv6
// address included.
inline QByteArray destination(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 number = qToBigEndian(address.toIPv4Address());
        return attribute(NDA_DST, bytesOf(number));
    }
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    return attribute(NDA_DST, QByteArray(reinterpret_cast<const char *>(bytes.c), 16));
}

// One RTM_NEWNEIGH: family, interface, NUD_* state, then the attributes given.
inline QByteArray neighbour(quint32 sequence, unsigned char family, int interfaceIndex, quint16 state,
                            const QByteArray &attributes)
{
    ndmsg body{};
    body.ndm_family = family;
    body.ndm_ifindex = interfaceIndex;
    body.ndm_state = state;
    body.ndm_type = RTN_UNICAST;
    return message(RTM_NEWNEIGH, sequence, padded(bytesOf(body)) + attributes);
}

// The RTM_DELNEIGH the kernel sends its neighbour group when it removes an entry.
inline QByteArray removedNeighbour(int interfaceIndex, quint16 state, const QByteArray &attributes)
{
    // Sequence 0 below, as a notification answers no request.
    ndmsg body{};
    body.ndm_family = AF_INET;
    body.ndm_ifindex = interfaceIndex;
    body.ndm_state = state;
    body.ndm_type = RTN_UNICAST;
    return message(RTM_DELNEIGH, 0, padded(bytesOf(body)) + attributes);
}

// One RTM_NEWROUTE of an IPv4 route dump: its destination prefix length, table, type, then the attributes given.
inline QByteArray route(quint32 sequence, unsigned char prefixLength, unsigned char table, const QByteArray &attributes,
                        unsigned char type = RTN_UNICAST, unsigned char family = AF_INET)
{
    rtmsg body{};
    body.rtm_family = family;
    body.rtm_dst_len = prefixLength;
    body.rtm_table = table;
    body.rtm_protocol = RTPROT_BOOT;
    body.rtm_scope = RT_SCOPE_UNIVERSE;
    body.rtm_type = type;
    return message(RTM_NEWROUTE, sequence, padded(bytesOf(body)) + attributes);
}

inline QByteArray ipv4Attribute(unsigned short type, const QHostAddress &address)
{
    // An address with no IPv4 form is written as 0.0.0.0.
    return attribute(type, bytesOf(qToBigEndian(address.toIPv4Address())));
}

// One next hop of an RTA_MULTIPATH value.
inline QByteArray nextHop(int interfaceIndex, const QHostAddress &gateway)
{
    const QByteArray attributes = ipv4Attribute(RTA_GATEWAY, gateway);
    rtnexthop hop{};
    // Covers the nested gateway too: 8 + 8 = 16, the step to the next hop.
    hop.rtnh_len = static_cast<unsigned short>(sizeof hop + attributes.size());
    hop.rtnh_ifindex = interfaceIndex;
    return bytesOf(hop) + attributes;
}

inline QByteArray done(quint32 sequence)
{
    return message(NLMSG_DONE, sequence, bytesOf(int(0)));
}

inline QByteArray error(quint32 sequence, int code)
{
    nlmsgerr body{};
    // Stored unchanged: netlink expects a negative errno, and 0 means an acknowledgement.
    body.error = code;
    return message(NLMSG_ERROR, sequence, bytesOf(body));
}

} // namespace NeighbourMessage
