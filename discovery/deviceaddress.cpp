/*
 * Sorts an address into the one kind that tells whether a device could own it, and gives addresses
 * one written form. Both public functions try the IPv4 reading first, so plain and mapped IPv4
 * addresses share a path and the IPv6 tests see only what is left.
 */
#include "deviceaddress.h"

namespace {

AddressKind ipv4Kind(quint32 value)
{
    const QHostAddress address(value);
    if (value == 0)
        return AddressKind::Unspecified;
    if (address.isBroadcast())
        return AddressKind::Broadcast;
    if (address.isLoopback())
        return AddressKind::Loopback;
    if (address.isMulticast())
        return AddressKind::Multicast;
    if (address.isInSubnet(QHostAddress(0u), 8) || address.isInSubnet(QHostAddress(0xF0000000u), 4))
        return AddressKind::Reserved;
    return AddressKind::Unicast;
}

} // namespace

AddressKind addressKind(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return ipv4Kind(ipv4);
    // A null QHostAddress has neither protocol and ends here.
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return AddressKind::Unspecified;
    if (address.isEqual(QHostAddress(QHostAddress::AnyIPv6), QHostAddress::StrictConversion))
        return AddressKind::Unspecified;
    if (address.isLoopback())
        return AddressKind::Loopback;
    if (address.isMulticast())
        return AddressKind::Multicast;
    return AddressKind::Unicast;
}

QString addressText(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}
