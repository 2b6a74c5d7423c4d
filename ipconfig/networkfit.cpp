#include "networkfit.h"

#include "validateip.h"

#include <QStringList>

namespace {

std::optional<quint32> dottedQuad(const QByteArray &text, bool isMask)
{
    QString normalized;
    if (!ValidateIP(QString::fromLatin1(text), isMask, normalized))
        return std::nullopt;
    return QHostAddress(normalized).toIPv4Address();
}

quint32 maskOf(int prefixLength)
{
    return prefixLength <= 0 ? 0 : ~quint32(0) << (32 - std::min(prefixLength, 32));
}

// A mask as a prefix length where it is one, else as it was written.
QString subnetText(quint32 address, quint32 mask)
{
    int ones = 0;
    for (; ones < 32 && (mask & (0x80000000u >> ones)); ++ones) {
    }
    if (maskOf(ones) == mask)
        return QStringLiteral("%1/%2").arg(QHostAddress(address).toString()).arg(ones);
    return QStringLiteral("%1 mask %2").arg(QHostAddress(address).toString(), QHostAddress(mask).toString());
}

bool holds(const InterfaceNetwork &network, quint32 address)
{
    const quint32 mask = maskOf(network.prefixLength);
    return (network.address.toIPv4Address() & mask) == (address & mask);
}

std::optional<QString> misfitOn(quint32 address, quint32 mask, const LinkInterface &link)
{
    QStringList networks;
    for (const InterfaceNetwork &network : link.networks) {
        if (!holds(network, address)) {
            networks.append(networkText(network));
            continue;
        }
        const quint32 workstation = network.address.toIPv4Address();
        if ((workstation & mask) == (address & mask))
            return std::nullopt;
        return QStringLiteral("%1 does not hold the workstation's %2 on %3, where it answered")
            .arg(subnetText(address, mask), network.address.toString(), link.name);
    }
    if (networks.isEmpty())
        return QStringLiteral("%1, where it answered, holds no IPv4 network of the workstation's").arg(link.name);
    return QStringLiteral("%1 is outside %2 on %3, where it answered")
        .arg(subnetText(address, mask), networks.join(QStringLiteral(" and ")), link.name);
}

} // namespace

QString networkText(const InterfaceNetwork &network)
{
    const quint32 mask = maskOf(network.prefixLength);
    return QStringLiteral("%1/%2")
        .arg(QHostAddress(network.address.toIPv4Address() & mask).toString())
        .arg(network.prefixLength);
}

std::optional<QString> misfitReason(const ReportedSettings &reported, const QList<LinkInterface> &answeredOn)
{
    const std::optional<quint32> address = dottedQuad(reported.address, false);
    const std::optional<quint32> mask = dottedQuad(reported.subnetMask, true);
    const QString shownAddress = QString::fromUtf8(reported.address);
    if (!address)
        return QStringLiteral("%1 is not an IPv4 address").arg(shownAddress);
    if (!mask)
        return QStringLiteral("%1 is not a subnet mask").arg(QString::fromUtf8(reported.subnetMask));
    if (reported.dhcp && (*address >> 16) == 0xA9FE)
        return QStringLiteral("%1 is a link-local address: no DHCP server answered the device").arg(shownAddress);
    QStringList reasons;
    for (const LinkInterface &link : answeredOn) {
        const std::optional<QString> reason = misfitOn(*address, *mask, link);
        if (!reason)
            return std::nullopt;
        reasons.append(*reason);
    }
    if (reasons.isEmpty())
        return QStringLiteral("%1 answered on no known interface").arg(shownAddress);
    return reasons.join(QStringLiteral("; "));
}
