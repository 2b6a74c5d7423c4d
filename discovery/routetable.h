#pragma once

#include "rtnetlink.h"

#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QList>

#include <optional>

// One IPv4 default route of the kernel's, in any routing table but the local one: out of an interface, through a
// gateway, at a metric (the lower is taken first). A route over several next hops is one of these for each.
struct DefaultRoute
{
    int interfaceIndex = 0;
    QHostAddress gateway;
    quint32 metric = 0;

    friend bool operator==(const DefaultRoute &, const DefaultRoute &) = default;
};

// What one datagram of a route dump holds for the request with that sequence number: its default routes through
// a gateway, and whether it ended the dump or the kernel refused it. Other routes are passed over; a malformed
// message ends the reading.
struct RouteMessages
{
    QList<DefaultRoute> routes;
    bool done = false;
    int error = 0;
};
RouteMessages parseRouteMessages(QByteArrayView datagram, quint32 sequence);

// Each interface's default gateway, by its index: that of its default route with the lowest metric, the first
// of equal ones.
QHash<int, QHostAddress> defaultGateways(const QList<DefaultRoute> &routes);

// The kernel's IPv4 routes, read over an rtnetlink socket: needs no privileges.
class RouteTable
{
public:
    // Nothing when the table cannot be read.
    std::optional<QList<DefaultRoute>> defaultRoutes();

private:
    Rtnetlink::Dump dump;
};
