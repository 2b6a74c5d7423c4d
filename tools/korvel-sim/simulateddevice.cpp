/*
 * Builds an emulated device's answers as space-separated text and changes the IPv4 settings that
 * its next discovery reply reports.
 */
#include "simulateddevice.h"

QByteArray SimulatedDevice::discoveryReply() const
{
    return QByteArrayList{id, dhcp, address, subnetMask, gateway, name}.join(' ');
}

QByteArray ipv6Reply(const QByteArray &id, const QByteArrayList &addresses)
{
    QByteArray reply = id + " 6";
    for (const QByteArray &address : addresses)
        reply += ' ' + address;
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
    // Address, mask and gateway keep their last values, so later replies still carry them.
    dhcp = "1";
}
