/*
 * Extracts the IPv4 default routes through a gateway from rtnetlink route messages and reduces
 * them to one gateway per interface. RouteTable::defaultRoutes dumps the routes and hands each
 * body to routesOf, as parseRouteMessages does for a single datagram. One message gives none, one
 * or several routes, with addNextHops taking the multipath ones apart. defaultGateways works on
 * the finished list and needs no socket.
 */
#include "routetable.h"

#include <QtEndian>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

using Rtnetlink::readAt;

namespace {

std::optional<QHostAddress> ipv4Of(QByteArrayView value)
{
    if (value.size() != 4)
        return std::nullopt;
    quint32 address;
    std::memcpy(&address, value.data(), 4);
    return QHostAddress(qFromBigEndian(address));
}

// A value of any other size counts as absent, and the callers fall back with value_or.
template <typename T>
std::optional<T> numberOf(QByteArrayView value)
{
    return value.size() == qsizetype(sizeof(T)) ? readAt<T>(value, 0) : std::nullopt;
}

// The next hops of an RTA_MULTIPATH value: each rtnexthop with its own attributes.
void addNextHops(QList<DefaultRoute> &routes, QByteArrayView hops, quint32 metric)
{
    for (qsizetype offset = 0; offset < hops.size();) {
        const std::optional<rtnexthop> hop = readAt<rtnexthop>(hops, offset);
        // A length of 0 would keep the loop on the same hop, and one beyond the rest would slice
        // outside the value. Hops added before a malformed one stay in the list.
        if (!hop || hop->rtnh_len < sizeof(rtnexthop) || hop->rtnh_len > hops.size() - offset)
            return;
        const auto attributes = Rtnetlink::attributes(hops.sliced(offset, hop->rtnh_len), sizeof(rtnexthop));
        // Hops start on 4-byte bounds, so one of 18 bytes at offset 0 puts the next at 20. Moved
        // on before the continue below, which would otherwise repeat the hop.
        offset += Rtnetlink::aligned(hop->rtnh_len);
        if (!attributes)
            return;
        // A hop that names no interface is no link's gateway.
        if (hop->rtnh_ifindex <= 0)
            continue;
        for (const auto &[type, value] : *attributes) {
            if (type == RTA_GATEWAY)
                if (const std::optional<QHostAddress> gateway = ipv4Of(value))
                    routes.append({hop->rtnh_ifindex, *gateway, metric});
        }
    }
}

// One RTM_NEWROUTE's body: the rtmsg, then its attributes.
QList<DefaultRoute> routesOf(QByteArrayView body)
{
    const std::optional<rtmsg> header = readAt<rtmsg>(body, 0);
    const auto attributes = Rtnetlink::attributes(body, sizeof(rtmsg));
    // A destination prefix of 0 bits matches every address, which makes the route a default one.
    // RTN_UNICAST leaves out kinds such as blackhole and unreachable, which lead to no gateway.
    if (!header || !attributes || header->rtm_family != AF_INET || header->rtm_dst_len != 0
        || header->rtm_type != RTN_UNICAST)
        return {};
    // rtm_table has only 8 bits, so a larger table number comes in RTA_TABLE, which wins when
    // present.
    quint32 table = header->rtm_table;
    quint32 metric = 0;
    int interfaceIndex = 0;
    std::optional<QHostAddress> gateway;
    std::optional<QByteArrayView> hops;
    for (const auto &[type, value] : *attributes) {
        switch (type) {
        case RTA_TABLE:
            table = numberOf<quint32>(value).value_or(table);
            break;
        case RTA_PRIORITY:
            metric = numberOf<quint32>(value).value_or(metric);
            break;
        case RTA_OIF:
            interfaceIndex = numberOf<int>(value).value_or(0);
            break;
        case RTA_GATEWAY:
            gateway = ipv4Of(value);
            break;
        case RTA_MULTIPATH:
            // Only remembered here, because the metric its routes need may come in a later
            // attribute.
            hops = value;
            break;
        }
    }
    // Tested after the loop, once RTA_TABLE has had its say.
    if (table == RT_TABLE_LOCAL)
        return {};
    QList<DefaultRoute> routes;
    if (gateway && interfaceIndex > 0)
        routes.append({interfaceIndex, *gateway, metric});
    if (hops)
        addNextHops(routes, *hops, metric);
    return routes;
}

} // namespace

RouteMessages parseRouteMessages(QByteArrayView datagram, quint32 sequence)
{
    const Rtnetlink::DumpPart part = Rtnetlink::dumpPart(datagram, sequence, RTM_NEWROUTE);
    RouteMessages messages{{}, part.done, part.error};
    for (const QByteArrayView body : part.bodies)
        messages.routes.append(routesOf(body));
    return messages;
}

// Only a strictly lower metric replaces a known one: metrics 600, 100 and 100 on one interface
// leave the gateway of the second route.
QHash<int, QHostAddress> defaultGateways(const QList<DefaultRoute> &routes)
{
    QHash<int, QHostAddress> gateways;
    QHash<int, quint32> metrics;
    for (const DefaultRoute &route : routes) {
        if (route.gateway.isNull() || route.gateway.toIPv4Address() == 0)
            continue;
        if (const auto known = metrics.constFind(route.interfaceIndex);
            known != metrics.cend() && *known <= route.metric)
            continue;
        metrics.insert(route.interfaceIndex, route.metric);
        gateways.insert(route.interfaceIndex, route.gateway);
    }
    return gateways;
}

std::optional<QList<DefaultRoute>> RouteTable::defaultRoutes()
{
    struct
    {
        nlmsghdr header;
        rtmsg body;
    } request{};
    request.header.nlmsg_type = RTM_GETROUTE;
    request.body.rtm_family = AF_INET;
    const std::optional<QList<QByteArray>> bodies = dump.read(
        QByteArray(reinterpret_cast<const char *>(&request), sizeof request), RTM_NEWROUTE);
    if (!bodies)
        return std::nullopt;
    QList<DefaultRoute> routes;
    for (const QByteArray &body : *bodies)
        routes.append(routesOf(body));
    return routes;
}
