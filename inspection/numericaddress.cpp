/*
 * Parses address text as numbers only, without a name lookup, and for web probes lets just unicast
 * addresses through.
 */
#include "numericaddress.h"

#include "deviceaddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

std::optional<QHostAddress> numericAddress(const QByteArray &text, QAbstractSocket::NetworkLayerProtocol family)
{
    // inet_pton reads up to the first zero byte; whatever a device put after it must not be ignored.
    if (text.contains('\0'))
        return std::nullopt;

    switch (family) {
    case QAbstractSocket::IPv4Protocol: {
        in_addr address{};
        if (::inet_pton(AF_INET, text.constData(), &address) != 1)
            return std::nullopt;
        // inet_pton writes network byte order, while this constructor takes a host-order number;
        // the IPv6 one below takes the bytes as they stand.
        return QHostAddress(ntohl(address.s_addr));
    }
    case QAbstractSocket::IPv6Protocol: {
        in6_addr address{};
        // A scope suffix is not part of what inet_pton reads, so "fe80::1%eth0" yields nothing.
        if (::inet_pton(AF_INET6, text.constData(), &address) != 1)
            return std::nullopt;
        return QHostAddress(address.s6_addr);
    }
    default:
        return std::nullopt;
    }
}

bool isDeviceUnicast(const QHostAddress &address)
{
    return addressKind(address) == AddressKind::Unicast;
}

std::optional<QHostAddress> webProbeTarget(const QByteArray &text, QAbstractSocket::NetworkLayerProtocol family)
{
    std::optional<QHostAddress> address = numericAddress(text, family);
    // Parsing has to succeed first, since the check dereferences the result.
    if (!address || !isDeviceUnicast(*address))
        return std::nullopt;
    return address;
}
