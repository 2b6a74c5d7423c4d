#include "simulateddevice.h"

QByteArray SimulatedDevice::discoveryReply() const
{
    return QByteArrayList{id, dhcp, address, subnetMask, gateway, name}.join(' ');
}

QByteArray SimulatedDevice::ipv6Reply() const
{
    QByteArray reply = id + " 6";
    for (const QByteArray &ipv6Address : ipv6Addresses.value_or(QByteArrayList{}))
        reply += ' ' + ipv6Address;
    return reply;
}

void SimulatedDevice::applyStaticIPv4(const QByteArray &newAddress, const QByteArray &newSubnetMask,
                                      const QByteArray &newGateway)
{
    dhcp = "0";
    address = newAddress;
    subnetMask = newSubnetMask;
    gateway = newGateway;
}

void SimulatedDevice::applyDhcp()
{
    dhcp = "1";
}
