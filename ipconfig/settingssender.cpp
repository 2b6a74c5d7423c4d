#include "settingssender.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "udpendpoint.h"

#include <QThread>
#include <QtDebug>

namespace {
constexpr int Sends = 3;
constexpr int PauseMs = 50;
} // namespace

QByteArray ipv4SettingsCommand(const TKorvelDevice &device)
{
    if (device.DHCP)
        return DeviceProtocol::dhcpCommand(device.ID);
    return DeviceProtocol::staticIPv4Command(device.ID, device.IPv4Address, device.IPv4SubnetMask, device.IPv4Gateway);
}

std::optional<QString> sendSettings(UdpEndpoint &endpoint, const QByteArray &command)
{
    bool sentOnSome = false;
    std::optional<QString> failure;
    for (int send = 0; send < Sends; ++send) {
        if (send > 0)
            QThread::msleep(PauseMs);
        const SendResult result = endpoint.send(command);
        for (const SendResult::Copy &copy : result.copies) {
            if (copy.refusal)
                qWarning("The IP settings could not leave through %s: %s", qPrintable(copy.link.name),
                         qPrintable(*copy.refusal));
        }
        if (result.sentOnSome())
            sentOnSome = true;
        else if (!failure)
            failure = result.failure();
    }
    return sentOnSome ? std::nullopt : failure;
}
