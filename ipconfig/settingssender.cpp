#include "settingssender.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "udpendpoint.h"

#include <QThread>
#include <QtDebug>

#include <algorithm>

namespace {
constexpr int Sends = 3;
constexpr qsizetype InFlight = 50;

// A device that got one copy out was sent its command, whatever became of the others.
QList<SettingsSend> settled(QList<SettingsSend> sends)
{
    for (SettingsSend &send : sends) {
        if (send.sent)
            send.failure.reset();
    }
    return sends;
}
} // namespace

QByteArray ipv4SettingsCommand(const SettingsChange &change)
{
    const Ipv4Settings &settings = change.settings;
    if (settings.dhcp)
        return DeviceProtocol::build(DeviceProtocol::DhcpCommand{change.id});
    return DeviceProtocol::build(DeviceProtocol::StaticIPv4Command{change.id, settings.address.text,
                                                                   settings.subnetMask.text, settings.gateway.text});
}

QList<LinkInterface> interfacesOf(const SettingsChange &change, const DeviceLinks &links)
{
    if (change.interfaces.isEmpty())
        return links.interfaces;
    // Only interfaces the caller handed in are sent on, whatever a reply came in on.
    QList<LinkInterface> reached;
    for (const LinkInterface &link : links.interfaces) {
        if (findLink(change.interfaces, link.index))
            reached.append(link);
    }
    return reached;
}

QList<DeviceTwin> twinsReached(const SettingsChange &change)
{
    QList<DeviceTwin> reached;
    for (const DeviceTwin &twin : change.twins) {
        if (change.interfaces.isEmpty() || findLink(change.interfaces, twin.link.index))
            reached.append(twin);
    }
    return reached;
}

QList<SettingsSend> sendSettings(UdpEndpoint &endpoint, const QList<SettingsChange> &changes,
                                 std::chrono::milliseconds pause, const Interruption &interruption)
{
    QList<SettingsSend> sends(changes.size());
    for (qsizetype first = 0; first < changes.size(); first += InFlight) {
        const qsizetype end = std::min(changes.size(), first + InFlight);
        QList<QByteArray> commands;
        for (qsizetype i = first; i < end; ++i)
            commands.append(ipv4SettingsCommand(changes[i]));
        for (int send = 0; send < Sends; ++send) {
            if (send > 0)
                QThread::msleep(static_cast<unsigned long>(pause.count()));
            for (qsizetype i = first; i < end; ++i) {
                if (stopRequested(interruption))
                    return settled(std::move(sends));
                const SendResult result = endpoint.send(commands[i - first],
                                                        interfacesOf(changes[i], endpoint.links()));
                for (const SendResult::Copy &copy : result.copies) {
                    if (copy.refusal)
                        qWarning("The IP settings could not leave through %s: %s", qPrintable(copy.link.name),
                                 qPrintable(*copy.refusal));
                }
                if (result.sentOnSome())
                    sends[i].sent = true;
                else if (!sends[i].failure)
                    sends[i].failure = result.failure();
            }
        }
    }
    return settled(std::move(sends));
}
