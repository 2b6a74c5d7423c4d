#pragma once

#include <QHostAddress>

// Devices in tests report documentation addresses, which the program judges and probes like any device's;
// this route sends each attempt to the loopback listener that plays that web interface: 192.0.2.N to
// 127.0.0.N, 2001:db8::N to ::ffff:127.0.0.N (an IPv6 socket reaching an IPv4 listener). Addresses that
// stay on this machine go where they are, so that a test can show the program never tries them. Anything
// else gets no attempt: no test reaches past loopback.
namespace LoopbackRoute {

inline bool staysOnThisMachine(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return ipv4 == 0 || ipv4 >> 24 == 127;
    return address == QHostAddress(QHostAddress::LocalHostIPv6) || address == QHostAddress(QHostAddress::AnyIPv6);
}

inline QHostAddress target(const QHostAddress &reported)
{
    static const auto ipv4Documentation = QHostAddress::parseSubnet(QStringLiteral("192.0.2.0/24"));
    static const auto ipv6Documentation = QHostAddress::parseSubnet(QStringLiteral("2001:db8::/120"));
    if (staysOnThisMachine(reported))
        return reported;
    if (reported.isInSubnet(ipv4Documentation))
        return QHostAddress((127u << 24) | (reported.toIPv4Address() & 0xff));
    if (reported.isInSubnet(ipv6Documentation))
        return QHostAddress(QStringLiteral("::ffff:127.0.0.%1").arg(reported.toIPv6Address()[15]));
    return {};
}

// The same, and fe80::N too, to ::ffff:127.0.0.N: loopback holds no link-local address, so a test that
// shows how a link-local address is probed and linked reaches its web interface this way.
inline QHostAddress targetWithLinkLocal(const QHostAddress &reported)
{
    static const auto linkLocal = QHostAddress::parseSubnet(QStringLiteral("fe80::/120"));
    if (reported.isInSubnet(linkLocal))
        return QHostAddress(QStringLiteral("::ffff:127.0.0.%1").arg(reported.toIPv6Address()[15]));
    return target(reported);
}

// The IPv4 address a listener takes to receive what the route sends for reported.
inline QHostAddress listenerFor(const QHostAddress &reported)
{
    const QHostAddress routed = target(reported);
    bool isIPv4 = false;
    const quint32 ipv4 = routed.toIPv4Address(&isIPv4);
    return isIPv4 && routed != QHostAddress(QHostAddress::AnyIPv6) ? QHostAddress(ipv4) : routed;
}

} // namespace LoopbackRoute
