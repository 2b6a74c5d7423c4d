#include "devicesearch.h"

#include "devicelist.h"
#include "deviceprotocol.h"
#include "udpendpoint.h"

#include <QDeadlineTimer>

namespace {

QString interfaceName(const DeviceLinks &links, int index)
{
    for (const LinkInterface &link : links.interfaces) {
        if (link.index == index)
            return link.name;
    }
    return index > 0 ? QString::number(index) : QString();
}

} // namespace

QStringList sendRefusals(const SendResult &result)
{
    if (result.noInterface())
        return {QStringLiteral("no network interface can reach devices: none is up, running, able to broadcast, "
                               "not loopback and holding an IPv4 address")};
    QStringList refusals;
    for (const SendResult::Copy &copy : result.copies) {
        if (copy.refusal)
            refusals.append(QStringLiteral("%1: the system refused to send: %2").arg(copy.link.name, *copy.refusal));
    }
    return refusals;
}

SearchOutcome searchDevices(UdpEndpoint &endpoint, std::chrono::milliseconds wait,
                            const std::function<bool(const ListedDevice &)> &enough)
{
    SearchOutcome outcome;
    endpoint.renew();
    const SendResult sent = endpoint.send(DeviceProtocol::discoveryRequest());
    outcome.sent = sent.sentOnSome();
    outcome.refusals = sendRefusals(sent);
    if (!outcome.sent)
        return outcome;

    DeviceList devices;
    const QDeadlineTimer deadline(wait, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        const std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(int(deadline.remainingTime()));
        if (!datagram)
            continue;
        const DeviceList::ReplyResult result = devices.addFromReply(datagram->payload);
        if (!result.device)
            continue;
        outcome.devices.append({*result.device, interfaceName(endpoint.links(), datagram->interfaceIndex)});
        if (enough && enough(outcome.devices.last()))
            break;
        if (outcome.devices.size() == SearchOutcome::MaxDevices) {
            outcome.full = true;
            break;
        }
    }
    return outcome;
}
