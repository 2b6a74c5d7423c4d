#pragma once

#include <QHostAddress>

// What an address is to a device on the LAN. Only a unicast address can be a device's own:
// the others name no host, the workstation itself, many hosts at once, or nothing in use.
// An IPv4-mapped IPv6 address (::ffff:a.b.c.d) is what its IPv4 address is, since a
// dual-stack socket carries it there over IPv4.
enum class AddressKind {
    Unicast,
    Unspecified, // 0.0.0.0, ::
    Loopback,    // 127.0.0.0/8, ::1
    Multicast,   // 224.0.0.0/4, ff00::/8
    Broadcast,   // 255.255.255.255
    Reserved,    // 0.0.0.0/8 ("this network") and 240.0.0.0/4
};
AddressKind addressKind(const QHostAddress &address);

// The address as a device's own addresses are written: an IPv4-mapped one in dotted quads.
QString addressText(const QHostAddress &address);
