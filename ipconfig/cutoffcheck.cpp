/*
 * Looks for the first reason why an address, mask and gateway would cut a device off, and words it
 * as a sentence. cutOffReason() checks the address alone, then against the mask, then the gateway
 * alone, and last the gateway against the device's subnet. A text that does not parse only
 * disables the checks that need it. The helpers supply the end of the sentence.
 */
#include "cutoffcheck.h"

#include "deviceaddress.h"
#include "ipv4bits.h"

#include <QHostAddress>

namespace {

// What makes an address unusable for a host anywhere, as the end of a sentence.
std::optional<QString> unusableAnywhere(quint32 value)
{
    switch (addressKind(QHostAddress(value))) {
    case AddressKind::Unicast:
        return std::nullopt;
    case AddressKind::Unspecified:
        return QStringLiteral("is the unspecified address");
    case AddressKind::Broadcast:
        return QStringLiteral("is the broadcast address");
    case AddressKind::Loopback:
        return QStringLiteral("is a loopback address");
    case AddressKind::Multicast:
        return QStringLiteral("is a multicast address");
    case AddressKind::Reserved:
        return QStringLiteral("is a reserved address");
    }
    return std::nullopt;
}

std::optional<QString> subnetEdge(quint32 value, quint32 mask)
{
    if (Ipv4::prefixLength(mask) > Ipv4::LongestPrefixWithEdges)
        return std::nullopt;
    const QString subnet = QStringLiteral("%1/%2").arg(Ipv4::dotted(value & mask)).arg(Ipv4::prefixLength(mask));
    if ((value & ~mask) == 0)
        return QStringLiteral("is the network address of the subnet %1").arg(subnet);
    if ((value & ~mask) == ~mask)
        return QStringLiteral("is the broadcast address of the subnet %1").arg(subnet);
    return std::nullopt;
}

} // namespace

std::optional<QString> cutOffReason(const QByteArray &address, const QByteArray &mask, const QByteArray &gateway)
{
    const std::optional<quint32> host = Ipv4::valueOf(address, false);
    const std::optional<quint32> netmask = Ipv4::valueOf(mask, true);
    const std::optional<quint32> router = Ipv4::valueOf(gateway, false);
    // The role is printed and also selects the consequence, so it must be exactly "address" for
    // the first wording.
    const auto sentence = [](const char *role, quint32 value, const QString &fault) {
        const bool isAddress = qstrcmp(role, "address") == 0;
        return QStringLiteral("The %1 %2 %3, so the device %4.")
            .arg(QLatin1StringView(role), Ipv4::dotted(value), fault,
                 isAddress ? QStringLiteral("would drop off the network")
                           : QStringLiteral("could not reach other networks"));
    };

    if (host) {
        if (const std::optional<QString> fault = unusableAnywhere(*host))
            return sentence("address", *host, *fault);
        if (netmask) {
            if (const std::optional<QString> fault = subnetEdge(*host, *netmask))
                return sentence("address", *host, *fault);
        }
    }
    // Some devices read a gateway of 0.0.0.0 as none.
    if (!router || *router == 0)
        return std::nullopt;
    if (const std::optional<QString> fault = unusableAnywhere(*router))
        return sentence("gateway", *router, *fault);
    // Without both values there is no subnet to compare with; the gateway's own kind has been
    // checked by now.
    if (!host || !netmask)
        return std::nullopt;
    if (const std::optional<QString> fault = subnetEdge(*router, *netmask))
        return sentence("gateway", *router, *fault);
    if (!QHostAddress(*router).isInSubnet(QHostAddress(*host), Ipv4::prefixLength(*netmask))) {
        const QString subnet =
            QStringLiteral("%1/%2").arg(Ipv4::dotted(*host & *netmask)).arg(Ipv4::prefixLength(*netmask));
        return sentence("gateway", *router, QStringLiteral("lies outside the device's subnet %1").arg(subnet));
    }
    return std::nullopt;
}
