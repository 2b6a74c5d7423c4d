#include "cutoffcheck.h"

#include "deviceaddress.h"
#include "ipv4bits.h"

#include <QHostAddress>

namespace {

std::optional<CutOff::Fault> unusableAnywhere(quint32 value)
{
    switch (addressKind(QHostAddress(value))) {
    case AddressKind::Unicast:
        return std::nullopt;
    case AddressKind::Unspecified:
        return CutOff::Fault::Unspecified;
    case AddressKind::Broadcast:
        return CutOff::Fault::Broadcast;
    case AddressKind::Loopback:
        return CutOff::Fault::Loopback;
    case AddressKind::Multicast:
        return CutOff::Fault::Multicast;
    case AddressKind::Reserved:
        return CutOff::Fault::Reserved;
    }
    return std::nullopt;
}

std::optional<CutOff::Fault> subnetEdge(quint32 value, quint32 mask)
{
    if (Ipv4::prefixLength(mask) > Ipv4::LongestPrefixWithEdges)
        return std::nullopt;
    if ((value & ~mask) == 0)
        return CutOff::Fault::NetworkOfSubnet;
    if ((value & ~mask) == ~mask)
        return CutOff::Fault::BroadcastOfSubnet;
    return std::nullopt;
}

// A device on a /32 reaches no one, not even its gateway; on a /31 (RFC 3021) only the pair's other address,
// which then has to be its gateway.
std::optional<CutOff> maskFault(quint32 host, quint32 mask, quint32 router)
{
    const int prefixLength = Ipv4::prefixLength(mask);
    if (prefixLength == 32)
        return CutOff{CutOff::Field::SubnetMask, mask, CutOff::Fault::SingleHost, host, prefixLength};
    if (prefixLength == 31 && router != (host ^ 1))
        return CutOff{CutOff::Field::SubnetMask, mask, CutOff::Fault::PairWithoutPeer, host & mask, prefixLength};
    return std::nullopt;
}

} // namespace

std::optional<CutOff> cutOffReason(const Ipv4Settings &settings)
{
    const std::optional<quint32> &host = settings.address.number;
    const std::optional<quint32> &netmask = settings.subnetMask.number;
    const std::optional<quint32> &router = settings.gateway.number;
    const auto found = [](CutOff::Field field, quint32 value, CutOff::Fault fault, quint32 subnetMask = 0) {
        const bool ofSubnet = fault == CutOff::Fault::NetworkOfSubnet || fault == CutOff::Fault::BroadcastOfSubnet;
        return CutOff{field, value, fault, ofSubnet ? value & subnetMask : 0,
                      ofSubnet ? Ipv4::prefixLength(subnetMask) : 0};
    };

    if (host) {
        if (const std::optional<CutOff::Fault> fault = unusableAnywhere(*host))
            return found(CutOff::Field::Address, *host, *fault);
        if (netmask) {
            if (const std::optional<CutOff::Fault> fault = subnetEdge(*host, *netmask))
                return found(CutOff::Field::Address, *host, *fault, *netmask);
        }
    }
    // Some devices read a gateway of 0.0.0.0 as none.
    if (router && *router != 0) {
        if (const std::optional<CutOff::Fault> fault = unusableAnywhere(*router))
            return found(CutOff::Field::Gateway, *router, *fault);
        if (!host || !netmask)
            return std::nullopt;
        if (const std::optional<CutOff::Fault> fault = subnetEdge(*router, *netmask))
            return found(CutOff::Field::Gateway, *router, *fault, *netmask);
        if (!QHostAddress(*router).isInSubnet(QHostAddress(*host), Ipv4::prefixLength(*netmask)))
            return CutOff{CutOff::Field::Gateway, *router, CutOff::Fault::OutsideSubnet, *host & *netmask,
                          Ipv4::prefixLength(*netmask)};
    }
    if (!host || !netmask)
        return std::nullopt;
    return maskFault(*host, *netmask, router.value_or(0));
}
