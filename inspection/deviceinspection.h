#pragma once

#include "devicenetwork.h"
#include "devicetimings.h"
#include "webprobe.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <chrono>
#include <optional>

class UdpEndpoint;
struct ReceivedDatagram;
struct TKorvelDevice;

// One family's verdict on a device's web interface, as both programs show it in their own words.
struct WebVerdict
{
    enum class Family { IPv4, IPv6 };
    enum class Outcome {
        Possible,
        Unavailable,
        // Our limits, not the device's, decided it: localError gives the system's reason.
        UntestedLocally,
        // The device reports one of this workstation's own addresses, which is never probed.
        WorkstationAddress,
    };
    Family family = Family::IPv4;
    Outcome outcome = Outcome::Unavailable;
    int localError = 0; // the errno with UntestedLocally, else 0

    // The system's text for localError, in UTF-8; empty without one.
    QByteArray localReason() const { return systemReason(localError); }
    friend bool operator==(const WebVerdict &, const WebVerdict &) = default;
};

// How many of the addresses that could change a verdict were tried.
struct AddressCoverage
{
    qsizetype tried = 0;
    qsizetype listed = 0;
    friend bool operator==(const AddressCoverage &, const AddressCoverage &) = default;
};

// What the inspection of a device learns beyond its reply: its IPv6 addresses and whether its web
// interface accepts a connection, with the verdicts and links both programs show.
struct WebAccess
{
    QByteArray ipv4Address; // the address probed
    bool ipv4Web = false;
    QByteArrayList ipv6Addresses; // the IPv6Reply's tokens from the third on
    // The position in ipv6Addresses of the address whose web interface accepted, in the device's order.
    std::optional<qsizetype> ipv6Web;
    // The workstation interface the IPv6Reply arrived on: the scope of the device's link-local addresses.
    QString ipv6Interface;
    // What the probes could not try, for want of time or of this machine's resources: nothing when every
    // address that could change the verdict was tried.
    std::optional<ProbeShortfall> ipv4Shortfall = std::nullopt;
    std::optional<ProbeShortfall> ipv6Shortfall = std::nullopt;
    // Whether the device reported one of the workstation's own addresses (DeviceLinks::ownAddresses), which
    // gets no attempt and no link.
    bool ipv4OwnAddress = false;
    bool ipv6OwnAddress = false;

    // The address the IPv6 link names, as the device reported it, or the empty text.
    QByteArray ipv6WebAddress() const;
    // Whether that address is link-local, so that the link names its interface: http://[fe80::a:1%eth0]/.
    // Browsers do not open such a link.
    bool ipv6LinkScoped() const;
    std::optional<QByteArray> ipv4Url() const;
    std::optional<QByteArray> ipv6Url() const;
    WebVerdict ipv4Verdict() const;
    WebVerdict ipv6Verdict() const;
    // When the IPv6 verdict rests on fewer addresses than could change it: how many were tried.
    std::optional<AddressCoverage> ipv6Coverage() const;
};

// What a datagram gives the inspection as the device's IPv6Reply: its tokens from the third on, and the
// record's interface it arrived on, the scope of link-local addresses. None when the datagram is not the
// device's: a datagram is only when it comes from the source of the record's DiscoveryReply, on one of the
// interfaces that reply was heard on, as anyone else on the LAN can answer an IPv6Query.
struct IPv6Reply
{
    QByteArrayList addresses;
    LinkInterface link;
};
std::optional<IPv6Reply> ipv6ReplyFrom(const ReceivedDatagram &datagram, const TKorvelDevice &device);

// One inspection, blocking its caller: the endpoint renewed, which drops what is queued on it; the
// IPv6Query out of every interface; the IPv4 probe of the record's IPv4Address as the caller holds it;
// the IPv6Reply taken from the first datagram that comes from the record's source on one of its
// interfaces (at once while the IPv4 probe runs, else within the timings' reply wait; others are skipped,
// and a record without a source takes none); the IPv6 probes, link-local addresses on the interface the
// reply came in on. The workstation's own addresses, those of the endpoint's links, are never probed.
// All of it within the timings' one bound.
WebAccess inspectDevice(UdpEndpoint &endpoint, const TKorvelDevice &device, quint16 webPort,
                        const AddressRoute &webRoute, const InspectionTimings &timings);
