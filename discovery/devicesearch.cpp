/*
 * Runs a search: asks the devices, reads their replies from the endpoint and lists them in the
 * DeviceList. startSearch() must come first, as the listing functions only read what its request
 * brings in. A caller then takes replies one at a time with listNextReply(), or waits for a period
 * with listRepliesUntil(), which listRepliesAskingAgain() calls in rounds to repeat the request
 * after losses. The device pointers handed back belong to the DeviceList and end with its records.
 */
#include "devicesearch.h"

#include "deviceprotocol.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <deque>

namespace {

constexpr std::size_t MaxBacklog = 32768;
constexpr std::size_t ListingSlice = 64;

HeardReply listReply(const UdpEndpoint &endpoint, DeviceList &devices, ReceivedDatagram datagram)
{
    const LinkInterface link = linkOf(endpoint.links().interfaces, datagram.interfaceIndex);
    const DeviceList::ReplyResult result = devices.addFromReply(datagram.payload, {datagram.sender, link});
    return {std::move(datagram.payload), result.outcome, result.device};
}

} // namespace

SendResult startSearch(UdpEndpoint &endpoint, const LinkSource &links)
{
    // The links are read anew and given to the endpoint before sending, so the request leaves
    // through the interfaces of this moment.
    endpoint.renew(links());
    return endpoint.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}));
}

std::optional<HeardReply> listNextReply(UdpEndpoint &endpoint, DeviceList &devices)
{
    std::optional<HeardReply> reply;
    // Repeats that change nothing are passed over, but only up to a limit, so a flood of them
    // cannot hold the caller here. At the limit the last repeat is returned.
    for (int passed = 0; passed < MaxPassedRepeats; ++passed) {
        std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(0);
        if (!datagram || datagram->payload.isEmpty())
            return reply;
        reply = listReply(endpoint, devices, std::move(*datagram));
        // A Duplicate carrying a device has gained an interface, which the caller may need to
        // show.
        if (reply->outcome != DeviceList::Outcome::Duplicate || reply->device)
            return reply;
    }
    return reply;
}

HeardDevices listRepliesUntil(UdpEndpoint &endpoint, DeviceList &devices, std::chrono::milliseconds wait,
                              const std::function<bool(const TKorvelDevice &)> &enough)
{
    HeardDevices heard;
    // Listing costs more than reading, and grows with the list: in a burst the system's queue is
    // emptied first, and what came in is listed in slices between reads, in arrival order.
    std::deque<ReceivedDatagram> backlog;
    // Returns true when listing should stop: the wanted device came or the list of heard devices
    // is full. Only new records count towards either.
    const auto listSome = [&](std::size_t slice) {
        for (; slice > 0 && !backlog.empty(); --slice) {
            const HeardReply reply = listReply(endpoint, devices, std::move(backlog.front()));
            backlog.pop_front();
            if (reply.outcome != DeviceList::Outcome::Added)
                continue;
            heard.devices.append(reply.device);
            if (enough && enough(*reply.device))
                return true;
            if (heard.devices.size() == HeardDevices::MaxDevices) {
                heard.full = true;
                return true;
            }
        }
        return false;
    };

    const QDeadlineTimer deadline(wait, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        if (backlog.size() < MaxBacklog) {
            // With nothing left to list, the read may wait until the deadline; otherwise it only
            // polls, so waiting never holds up the backlog.
            const int waitMs = backlog.empty() ? int(deadline.remainingTime()) : 0;
            if (std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(waitMs)) {
                backlog.push_back(std::move(*datagram));
                // Reading goes first: a slice is listed only when no datagram is at hand or the
                // backlog has reached its limit.
                continue;
            }
        }
        if (listSome(ListingSlice)) {
            // What came in with the device wanted is still read: a twin of it may be among it.
            if (!heard.full) {
                for (; !backlog.empty(); backlog.pop_front())
                    listReply(endpoint, devices, std::move(backlog.front()));
            }
            return heard;
        }
    }
    // Time is up for reading, but what was already read is still listed. The result is not needed,
    // as a full list is marked in heard.
    listSome(backlog.size());
    return heard;
}

RepeatedSearch listRepliesAskingAgain(UdpEndpoint &endpoint, DeviceList &devices, const LinkSource &links,
                                      std::chrono::milliseconds wait, std::chrono::milliseconds askInterval)
{
    RepeatedSearch search;
    const QDeadlineTimer deadline(wait, Qt::PreciseTimer);
    quint64 lostWhenAsked = 0;
    while (!search.heard.full) {
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        // The last round is cut to the time left: a wait of 2500 ms with an interval of 1000 ms
        // gives rounds of 1000, 1000 and 500 ms.
        const HeardDevices heard = listRepliesUntil(endpoint, devices, std::min(askInterval, remaining));
        search.heard.devices.append(heard.devices);
        if (heard.full || search.heard.devices.size() >= HeardDevices::MaxDevices) {
            // Each round counts its devices from zero, so the sum can pass the limit even when no
            // single round was full. Only this list is trimmed; the records stay in the
            // DeviceList.
            search.heard.devices.resize(std::min(search.heard.devices.size(), HeardDevices::MaxDevices));
            search.heard.full = true;
        }
        // Checked before asking again, since no time would be left to hear the answers.
        if (deadline.hasExpired())
            break;
        for (const LinkInterface &link : goneLinks(endpoint.links().interfaces, links().interfaces)) {
            // A link that stays away is found in every round but noted once.
            if (!findLink(search.goneLinks, link.index))
                search.goneLinks.append(link);
        }
        const quint64 lost = endpoint.losses().total();
        // The total is compared with that of the last request: going from 0 to 5 asks again,
        // staying at 5 does not, and reaching 8 does.
        if (lost == lostWhenAsked)
            continue;
        lostWhenAsked = lost;
        // A copy the system refuses is a link's trouble, which the next reading of the links tells.
        endpoint.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}));
        ++search.requests;
    }
    return search;
}
