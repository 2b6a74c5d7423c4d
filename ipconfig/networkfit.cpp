#include "networkfit.h"

#include "ipv4bits.h"

#include <QStringList>

namespace {

QString subnetText(quint32 address, int prefixLength)
{
    return QStringLiteral("%1/%2").arg(Ipv4::dotted(address)).arg(prefixLength);
}

std::optional<QString> misfitOn(quint32 address, int prefixLength, const LinkInterface &link)
{
    QStringList networks;
    for (const InterfaceNetwork &network : link.networks) {
        if (!QHostAddress(address).isInSubnet(network.address, network.prefixLength)) {
            networks.append(networkText(network));
            continue;
        }
        if (network.address.isInSubnet(QHostAddress(address), prefixLength))
            return std::nullopt;
        return QStringLiteral("%1 does not hold the workstation's %2 on %3, where it answered")
            .arg(subnetText(address, prefixLength), network.address.toString(), link.name);
    }
    if (networks.isEmpty())
        return QStringLiteral("%1, where it answered, holds no IPv4 network of the workstation's").arg(link.name);
    return QStringLiteral("%1 is outside %2 on %3, where it answered")
        .arg(subnetText(address, prefixLength), networks.join(QStringLiteral(" and ")), link.name);
}

} // namespace

QString networkText(const InterfaceNetwork &network)
{
    return QStringLiteral("%1/%2")
        .arg(Ipv4::dotted(network.address.toIPv4Address() & Ipv4::maskOf(network.prefixLength)))
        .arg(network.prefixLength);
}

std::optional<QString> misfitReason(const Ipv4Settings &reported, const QList<LinkInterface> &answeredOn)
{
    const std::optional<quint32> &address = reported.address.number;
    const std::optional<quint32> &mask = reported.subnetMask.number;
    const QString shownAddress = QString::fromUtf8(reported.address.text);
    if (!address)
        return QStringLiteral("%1 is not an IPv4 address").arg(shownAddress);
    if (!mask)
        return QStringLiteral("%1 is not a subnet mask").arg(QString::fromUtf8(reported.subnetMask.text));
    if (reported.dhcp && (*address >> 16) == 0xA9FE)
        return QStringLiteral("%1 is a link-local address: no DHCP server answered the device").arg(shownAddress);
    // The validator takes only contiguous masks, so the prefix length says all the mask does.
    const int prefixLength = Ipv4::prefixLength(*mask);
    QStringList reasons;
    for (const LinkInterface &link : answeredOn) {
        const std::optional<QString> reason = misfitOn(*address, prefixLength, link);
        if (!reason)
            return std::nullopt;
        reasons.append(*reason);
    }
    if (reasons.isEmpty())
        return QStringLiteral("%1 answered on no known interface").arg(shownAddress);
    return reasons.join(QStringLiteral("; "));
}
