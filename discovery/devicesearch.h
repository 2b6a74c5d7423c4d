#pragma once

#include "devicelist.h"
#include "devicenetwork.h"
#include "korveldevice.h"
#include "udpendpoint.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The search both programs run: the links read anew, the DiscoveryRequest sent on them, and
// every reply read, validated and listed by the same code, whether the window takes one reply
// per poll or korvelctl every reply as it arrives.

// A device as it is written out: its record, and whether the workstation can reach it (judged by
// whoever writes it out, as the search cannot).
struct ListedDevice
{
    TKorvelDevice device;
    bool reachable = false;

    // The interface its first reply came in on; empty when the system did not say.
    QString interfaceName() const
    {
        return device.interfaces.isEmpty() ? QString() : device.interfaces.constFirst().name;
    }
};

// How the window paces a search: one reply read per poll, and how long devices have to answer
// before an empty list means nobody did. Both are handed in by whoever makes the window.
struct SearchTimings
{
    constexpr SearchTimings(std::chrono::milliseconds pollInterval, std::chrono::milliseconds answerTime)
        : pollInterval(pollInterval)
        , answerTime(answerTime)
    {
    }

    std::chrono::milliseconds pollInterval;
    std::chrono::milliseconds answerTime;
};

// What became of one datagram taken from the endpoint.
struct HeardReply
{
    QByteArray payload;
    DeviceList::Outcome outcome;
    TKorvelDevice *device = nullptr; // the new record when it was listed, or the one that gained the interface
};

// What korvelctl's wait heard: each device once (the first reply of an ID counts, by its value:
// DeviceProtocol::idKey()), in arrival order.
struct HeardDevices
{
    // A flood of made-up IDs over a long wait must not grow the list without end.
    static constexpr qsizetype MaxDevices = 65536;

    QList<const TKorvelDevice *> devices; // records of the list handed in
    bool full = false;                    // reading stopped at MaxDevices
};

// Reads the links as they are now, renews the endpoint on them (whatever was queued is dropped)
// and sends the DiscoveryRequest once out of each of their interfaces. failure() of the result
// is the reason when nothing went out.
SendResult startSearch(UdpEndpoint &endpoint, const LinkSource &links);

// Takes one datagram, without waiting, and lists it when it is a reply of a device not listed yet.
// A reply of a listed device again that changes nothing is passed over for the next one, so that
// a device repeating itself does not hold back the others; after MaxPassedRepeats of them the last
// comes back. None when nothing was queued.
std::optional<HeardReply> listNextReply(UdpEndpoint &endpoint, DeviceList &devices);
// Bounds the repeats one call reads, so that a flood of them cannot hold the window.
inline constexpr int MaxPassedRepeats = 1024;

// Lists every reply as it arrives, with no pacing, until the wait ends or enough() says the
// device just listed is the one wanted. What had already arrived then still reaches the list (as twins
// of listed devices, say), but not the result.
HeardDevices listRepliesUntil(UdpEndpoint &endpoint, DeviceList &devices, std::chrono::milliseconds wait,
                              const std::function<bool(const TKorvelDevice &)> &enough = {});

// What a whole wait of a search that asks again heard, and how often the request went out.
struct RepeatedSearch
{
    HeardDevices heard;
    int requests = 1; // the first one included
    // Searched links that went away during the wait.
    QList<LinkInterface> goneLinks;
};

// Lists every reply for the whole wait like listRepliesUntil. Each askInterval it reads the links
// anew, to notice one that went away, and sends the DiscoveryRequest once more while replies were
// lost since the last one went out: devices lost in one burst are heard in the next. The first
// request is the caller's, sent by startSearch.
RepeatedSearch listRepliesAskingAgain(UdpEndpoint &endpoint, DeviceList &devices, const LinkSource &links,
                                      std::chrono::milliseconds wait, std::chrono::milliseconds askInterval);
