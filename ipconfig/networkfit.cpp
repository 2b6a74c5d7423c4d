#include "networkfit.h"

#include "ipv4bits.h"

namespace {

std::optional<LinkMisfit> misfitOn(quint32 address, int prefixLength, const LinkInterface &link)
{
    LinkMisfit misfit{LinkMisfit::Kind::NoNetwork, link.name, address, prefixLength, {}, {}};
    for (const InterfaceNetwork &network : link.networks) {
        if (!QHostAddress(address).isInSubnet(network.address, network.prefixLength)) {
            misfit.kind = LinkMisfit::Kind::OutsideNetworks;
            misfit.networks.append(network);
            continue;
        }
        if (network.address.isInSubnet(QHostAddress(address), prefixLength))
            return std::nullopt;
        misfit.kind = LinkMisfit::Kind::LeavesWorkstationOut;
        misfit.networks.clear();
        misfit.workstation = network.address;
        return misfit;
    }
    return misfit;
}

} // namespace

QString networkText(const InterfaceNetwork &network)
{
    return QStringLiteral("%1/%2")
        .arg(Ipv4::dotted(network.address.toIPv4Address() & Ipv4::maskOf(network.prefixLength)))
        .arg(network.prefixLength);
}

std::optional<Misfit> misfitReason(const Ipv4Settings &reported, const QList<LinkInterface> &answeredOn)
{
    const std::optional<quint32> &address = reported.address.number;
    const std::optional<quint32> &mask = reported.subnetMask.number;
    Misfit misfit{Misfit::Kind::OnEveryLink, reported, {}};
    if (!address) {
        misfit.kind = Misfit::Kind::NotAnAddress;
        return misfit;
    }
    if (!mask) {
        misfit.kind = Misfit::Kind::NotAMask;
        return misfit;
    }
    if (reported.dhcp && (*address >> 16) == 0xA9FE) {
        misfit.kind = Misfit::Kind::NoDhcpServer;
        return misfit;
    }
    // The validator takes only contiguous masks, so the prefix length says all the mask does.
    const int prefixLength = Ipv4::prefixLength(*mask);
    for (const LinkInterface &link : answeredOn) {
        const std::optional<LinkMisfit> onLink = misfitOn(*address, prefixLength, link);
        if (!onLink)
            return std::nullopt;
        misfit.links.append(*onLink);
    }
    if (misfit.links.isEmpty())
        misfit.kind = Misfit::Kind::NoKnownInterface;
    return misfit;
}
