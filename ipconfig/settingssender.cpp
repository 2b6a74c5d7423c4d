#include "settingssender.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "udpendpoint.h"

#include <QThread>

namespace {
constexpr int Sends = 3;
constexpr int PauseMs = 50;
}

QByteArray ipv4SettingsCommand(const TKorvelDevice &device)
{
    if (device.DHCP)
        return DeviceProtocol::dhcpCommand(device.ID);
    return DeviceProtocol::staticIPv4Command(device.ID, device.IPv4Address, device.IPv4SubnetMask,
                                             device.IPv4Gateway);
}

std::optional<QString> sendSettings(UdpEndpoint &endpoint, const QByteArray &command)
{
    std::optional<QString> firstRefusal;
    for (int send = 0; send < Sends; ++send) {
        if (send > 0)
            QThread::msleep(PauseMs);
        std::optional<QString> refused = endpoint.send(command);
        if (refused && !firstRefusal)
            firstRefusal = std::move(refused);
    }
    return firstRefusal;
}
