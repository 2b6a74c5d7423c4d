#include "simulateddevice.h"

QByteArray SimulatedDevice::discoveryReply() const
{
    return DeviceProtocol::build(DeviceProtocol::DiscoveryReply{id, dhcp, address, subnetMask, gateway, name});
}

void SimulatedDevice::apply(const DeviceProtocol::Command &command)
{
    if (const auto *settings = std::get_if<DeviceProtocol::StaticIPv4Command>(&command)) {
        dhcp = "0";
        address = settings->address;
        subnetMask = settings->subnetMask;
        gateway = settings->gateway;
    } else {
        dhcp = "1";
    }
}
