#include "fuzzcheck.h"
#include "neighbourmessages.h"
#include "routetable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The input is read as one datagram of the kernel's IPv4 route dump. What is read must be default routes through
// an IPv4 gateway out of a named interface, written back as the kernel writes them, read again the same; each
// link's gateway is one of its routes with the lowest metric.
namespace {

constexpr quint32 Sequence = 1;

QByteArray written(const QList<DefaultRoute> &routes)
{
    using namespace NeighbourMessage;
    QByteArray datagram;
    for (const DefaultRoute &route : routes)
        datagram += NeighbourMessage::route(Sequence, 0, RT_TABLE_MAIN,
                                            ipv4Attribute(RTA_GATEWAY, route.gateway)
                                                + attribute(RTA_OIF, bytesOf(route.interfaceIndex))
                                                + attribute(RTA_PRIORITY, bytesOf(route.metric)));
    return datagram;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const RouteMessages messages = parseRouteMessages(datagram, Sequence);
    for (const DefaultRoute &route : messages.routes) {
        FUZZ_CHECK(route.interfaceIndex != 0);
        FUZZ_CHECK(route.gateway.protocol() == QAbstractSocket::IPv4Protocol);
    }
    FUZZ_CHECK(messages.error <= 0);
    FUZZ_CHECK(parseRouteMessages(written(messages.routes), Sequence).routes == messages.routes);

    const QHash<int, QHostAddress> gateways = defaultGateways(messages.routes);
    for (auto it = gateways.cbegin(); it != gateways.cend(); ++it) {
        quint32 lowest = UINT32_MAX;
        bool held = false;
        for (const DefaultRoute &route : messages.routes) {
            if (route.interfaceIndex == it.key() && route.gateway.toIPv4Address() != 0)
                lowest = std::min(lowest, route.metric);
        }
        for (const DefaultRoute &route : messages.routes)
            held = held || (route.interfaceIndex == it.key() && route.gateway == it.value() && route.metric == lowest);
        FUZZ_CHECK(held);
    }
    return 0;
}
