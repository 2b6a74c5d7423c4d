/*
 * Keeps a device's settings as the bytes it reports, so a command shows in the next discovery
 * reply built.
 */
#include "simulateddevice.h"

QByteArray SimulatedDevice::discoveryReply() const
{
    return DeviceProtocol::build(DeviceProtocol::DiscoveryReply{id, dhcp, address, subnetMask, gateway, name});
}

void SimulatedDevice::apply(const DeviceProtocol::Command &command)
{
    if (const auto *staticSettings = std::get_if<DeviceProtocol::StaticIPv4Command>(&command)) {
        dhcp = "0";
        address = staticSettings->address;
        subnetMask = staticSettings->subnetMask;
        gateway = staticSettings->gateway;
    } else {
        // The address fields keep their last values.
        dhcp = "1";
    }
}
