/*
 * Sends one discovery request and collects the devices that answer before the deadline. Datagrams
 * pass from the socket into a backlog and from there, in slices, through DeviceList, which decides
 * whether each yields a device to list. The search ends at the deadline, at the device limit or
 * when the caller's test accepts a device; if no copy was sent, it returns without waiting.
 */
#include "devicesearch.h"

#include "devicelist.h"
#include "deviceprotocol.h"
#include "udpendpoint.h"

#include <QDeadlineTimer>

#include <deque>

namespace {

// At this size reading pauses until a slice has been listed, which bounds the memory a flood can
// take.
constexpr std::size_t MaxBacklog = 32768;
constexpr std::size_t ListingSlice = 64;

// An index without a matching link is shown as its number, so 7 gives "7"; zero or below gives an
// empty name.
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
    // Listing costs more than reading, and grows with the list: in a burst the system's queue is
    // emptied first, and what came in is listed in slices between reads, in arrival order.
    std::deque<ReceivedDatagram> backlog;
    // Returns true when the search is to end. The slice counts datagrams taken, including those
    // that yield no device, so a run of useless ones cannot hold up reading.
    const auto listSome = [&](std::size_t slice) {
        for (; slice > 0 && !backlog.empty(); --slice) {
            const ReceivedDatagram datagram = std::move(backlog.front());
            backlog.pop_front();
            const DeviceList::ReplyResult result = devices.addFromReply(datagram.payload);
            if (!result.device)
                continue;
            outcome.devices.append({*result.device, interfaceName(endpoint.links(), datagram.interfaceIndex)});
            if (enough && enough(outcome.devices.last()))
                return true;
            if (outcome.devices.size() == SearchOutcome::MaxDevices) {
                outcome.full = true;
                return true;
            }
        }
        return false;
    };

    const QDeadlineTimer deadline(wait, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        if (backlog.size() < MaxBacklog) {
            // Blocks only when nothing is waiting to be listed. With a backlog the read merely
            // polls, and finding nothing leads on to the listing below.
            const int waitMs = backlog.empty() ? int(deadline.remainingTime()) : 0;
            if (std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(waitMs)) {
                backlog.push_back(std::move(*datagram));
                continue;
            }
        }
        if (listSome(ListingSlice))
            return outcome;
    }
    // Replies read before the deadline still count, so the rest is listed after it. The result is
    // ignored because the search ends either way.
    listSome(backlog.size());
    return outcome;
}
