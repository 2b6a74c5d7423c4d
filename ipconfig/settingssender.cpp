/*
 * Turns settings changes into protocol commands and sends them through an endpoint in paced
 * passes. sendSettings() first works out each change's command and the interfaces it leaves by;
 * sendSchedule() cuts the devices into bursts from the interface indexes alone; the loop then
 * sends and sleeps as the schedule says. The lists are parallel: one index names the same device
 * in the changes, commands, interfaces and results. The calling thread is blocked until the last
 * copy is out or a stop is seen.
 */
#include "settingssender.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "udpendpoint.h"

#include <QHash>
#include <QThread>
#include <QtDebug>

#include <algorithm>

namespace {
constexpr int Sends = 3;

// A device that got one copy out was sent its command, whatever became of the others.
QList<SettingsSend> settled(QList<SettingsSend> sends)
{
    for (SettingsSend &send : sends) {
        // An earlier copy may have been refused before a later one left, so the reason noted then
        // is dropped here.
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

QList<SendBurst> sendSchedule(const QList<QList<int>> &interfaces, std::chrono::milliseconds pause)
{
    // Without devices the three passes would still be built, each with one empty burst, and
    // sendSettings() would sleep between them.
    if (interfaces.isEmpty())
        return {};
    // One pass, cut where the next device would make any of its links' burst too large.
    QList<QList<qsizetype>> bursts(1);
    QHash<int, int> onLink;
    for (qsizetype i = 0; i < interfaces.size(); ++i) {
        // A device goes into one burst whole, so a single link at the limit is enough to start a
        // new one. 600 devices on one link make bursts of 250, 250 and 100.
        const bool full = std::any_of(interfaces[i].cbegin(), interfaces[i].cend(),
                                      [&](int link) { return onLink.value(link) >= SendBurstPerLink; });
        if (full) {
            bursts.append(QList<qsizetype>());
            onLink.clear();
        }
        bursts.last().append(i);
        for (const int link : interfaces[i])
            ++onLink[link];
    }
    // Every pass is cut alike, so between one device's copies lie the pauses of one whole pass.
    const std::chrono::milliseconds withinPass = SendBurstPause * (bursts.size() - 1);
    // Three bursts have two pauses within the pass, 20 ms; for a pause of 100 ms, another 80 ms
    // follow the pass. When the pauses within a pass exceed the given one, the difference is
    // negative and SendBurstPause still parts the passes.
    const std::chrono::milliseconds afterPass = std::max(SendBurstPause, pause - withinPass);
    QList<SendBurst> schedule;
    for (int pass = 0; pass < Sends; ++pass) {
        for (qsizetype b = 0; b < bursts.size(); ++b)
            schedule.append({pass, bursts[b], b + 1 < bursts.size() ? SendBurstPause : afterPass});
    }
    schedule.last().pauseAfter = std::chrono::milliseconds::zero();
    return schedule;
}

QList<SettingsSend> sendSettings(UdpEndpoint &endpoint, const QList<SettingsChange> &changes,
                                 std::chrono::milliseconds pause, const Interruption &interruption)
{
    QList<SettingsSend> sends(changes.size());
    QList<QByteArray> commands;
    QList<QList<LinkInterface>> outOf;
    QList<QList<int>> linkIndexes;
    for (const SettingsChange &change : changes) {
        commands.append(ipv4SettingsCommand(change));
        outOf.append(interfacesOf(change, endpoint.links()));
        QList<int> indexes;
        for (const LinkInterface &link : std::as_const(outOf.last()))
            indexes.append(link.index);
        linkIndexes.append(indexes);
    }
    for (const SendBurst &burst : sendSchedule(linkIndexes, pause)) {
        for (const qsizetype i : burst.devices) {
            // Asked before a copy but not during the sleep below: a stop that comes in a pause
            // takes effect when the pause ends.
            if (stopRequested(interruption))
                return settled(std::move(sends));
            const SendResult result = endpoint.send(commands[i], outOf[i]);
            for (const SendResult::Copy &copy : result.copies) {
                if (copy.refusal)
                    qWarning("The IP settings could not leave through %s: %s", qPrintable(copy.link.name),
                             qPrintable(*copy.refusal));
            }
            // Only the first refusal is kept. One that follows a copy already out is noted too;
            // settled() clears it on both ways out.
            if (result.sentOnSome())
                sends[i].sent = true;
            else if (!sends[i].failure)
                sends[i].failure = result.failure();
        }
        if (burst.pauseAfter > std::chrono::milliseconds::zero())
            QThread::msleep(static_cast<unsigned long>(burst.pauseAfter.count()));
    }
    return settled(std::move(sends));
}
