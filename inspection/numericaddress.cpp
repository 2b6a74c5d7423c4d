#include "numericaddress.h"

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
        return QHostAddress(ntohl(address.s_addr));
    }
    case QAbstractSocket::IPv6Protocol: {
        in6_addr address{};
        if (::inet_pton(AF_INET6, text.constData(), &address) != 1)
            return std::nullopt;
        return QHostAddress(address.s6_addr);
    }
    default:
        return std::nullopt;
    }
}

namespace {

bool isDeviceUnicastIPv4(quint32 address)
{
    const quint32 firstOctet = address >> 24;
    // 0.0.0.0/8 is "this network", 127.0.0.0/8 loopback, 224.0.0.0/4 multicast; 240.0.0.0/4 is
    // reserved and holds 255.255.255.255.
    return firstOctet != 0 && firstOctet != 127 && firstOctet < 224;
}

} // namespace

bool isDeviceUnicast(const QHostAddress &address)
{
    switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol:
        return isDeviceUnicastIPv4(address.toIPv4Address());
    case QAbstractSocket::IPv6Protocol: {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // A dual-stack socket carries ::ffff:a.b.c.d to a.b.c.d over IPv4.
        bool ok = false;
        const quint32 mapped = address.toIPv4Address(&ok);
        if (ok)
            return isDeviceUnicastIPv4(mapped);
        if (bytes[0] == 0xff)
            return false;
        for (int i = 0; i < 15; ++i) {
            if (bytes[i] != 0)
                return true;
        }
        return bytes[15] > 1; // :: and ::1
    }
    default:
        return false;
    }
}

std::optional<QHostAddress> webProbeTarget(const QByteArray &text, QAbstractSocket::NetworkLayerProtocol family)
{
    std::optional<QHostAddress> address = numericAddress(text, family);
    if (!address || !isDeviceUnicast(*address))
        return std::nullopt;
    return address;
}
