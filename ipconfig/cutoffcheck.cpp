#include "cutoffcheck.h"

#include "validateip.h"

#include <QStringList>

namespace {

// Below /31 a subnet has a network and a broadcast address of its own.
constexpr int LongestPrefixWithEdges = 30;

std::optional<quint32> valueOf(const QByteArray &text, bool isMask)
{
    QString normalized;
    if (!ValidateIP(QString::fromLatin1(text), isMask, normalized))
        return std::nullopt;
    quint32 value = 0;
    for (const QString &part : normalized.split(u'.'))
        value = value << 8 | part.toUInt();
    return value;
}

QString dotted(quint32 value)
{
    return QString::asprintf("%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

int prefixLength(quint32 mask)
{
    int ones = 0;
    for (; ones < 32 && (mask & (0x80000000u >> ones)); ++ones) {
    }
    return ones;
}

// What makes an address unusable for a host anywhere, as the end of a sentence.
std::optional<QString> unusableAnywhere(quint32 value)
{
    if (value == 0)
        return QStringLiteral("is the unspecified address");
    if (value == 0xFFFFFFFFu)
        return QStringLiteral("is the broadcast address");
    if (value >> 24 == 127)
        return QStringLiteral("is a loopback address");
    if (value >> 28 == 0xE)
        return QStringLiteral("is a multicast address");
    if (value >> 28 == 0xF || value >> 24 == 0)
        return QStringLiteral("is a reserved address");
    return std::nullopt;
}

std::optional<QString> subnetEdge(quint32 value, quint32 mask)
{
    if (prefixLength(mask) > LongestPrefixWithEdges)
        return std::nullopt;
    const QString subnet = QStringLiteral("%1/%2").arg(dotted(value & mask)).arg(prefixLength(mask));
    if ((value & ~mask) == 0)
        return QStringLiteral("is the network address of the subnet %1").arg(subnet);
    if ((value & ~mask) == ~mask)
        return QStringLiteral("is the broadcast address of the subnet %1").arg(subnet);
    return std::nullopt;
}

} // namespace

std::optional<QString> cutOffReason(const QByteArray &address, const QByteArray &mask, const QByteArray &gateway)
{
    const std::optional<quint32> host = valueOf(address, false);
    const std::optional<quint32> netmask = valueOf(mask, true);
    const std::optional<quint32> router = valueOf(gateway, false);
    const auto sentence = [](const char *role, quint32 value, const QString &fault) {
        const bool isAddress = qstrcmp(role, "address") == 0;
        return QStringLiteral("The %1 %2 %3, so the device %4.")
            .arg(QLatin1StringView(role), dotted(value), fault,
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
    if (!host || !netmask)
        return std::nullopt;
    if (const std::optional<QString> fault = subnetEdge(*router, *netmask))
        return sentence("gateway", *router, *fault);
    if ((*router & *netmask) != (*host & *netmask)) {
        const QString subnet = QStringLiteral("%1/%2").arg(dotted(*host & *netmask)).arg(prefixLength(*netmask));
        return sentence("gateway", *router, QStringLiteral("lies outside the device's subnet %1").arg(subnet));
    }
    return std::nullopt;
}
