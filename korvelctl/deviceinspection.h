#pragma once

#include "deviceoutput.h"
#include "webprobe.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

class UdpEndpoint;

// What the details view learns of a device beyond its reply: its IPv6 addresses and whether its
// web interface accepts a connection, with the link the window would offer.
struct WebAccess
{
    QByteArray ipv4Address; // the address probed: the reported one, normalised when it is valid
    QByteArrayList ipv6Addresses;
    std::optional<QByteArray> ipv4Url;
    std::optional<QByteArray> ipv6Url;
};

// The details view's work for one device, on a fresh socket of the endpoint: the IPv6Query out of
// every interface; the IPv4 probe; the first datagram that arrives taken as the IPv6Reply (at once
// while the IPv4 probe runs, else within 250 ms); the IPv6 probes. All of it within one bound.
WebAccess inspectDevice(UdpEndpoint &endpoint, const TKorvelDevice &device, quint16 webPort,
                        const WebProbe::Route &webRoute);

// show's two formats: captioned lines with device texts passed through terminalSafe(), or one JSON
// object with list's keys and ipv6_addresses, ipv4_web, ipv4_url, ipv6_web, ipv6_url.
QByteArray detailsText(const ListedDevice &listed, const WebAccess &access);
QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access);
