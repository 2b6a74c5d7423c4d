#pragma once

#include "ipv4settings.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>

#include <optional>
#include <variant>

// The datagrams of the device command protocol, parsed into and built from the values below, for
// both sides: the program's and the simulated devices'. Texts travel as bytes in both directions and
// are written as they are: nothing here converts a character set, and a text holding a separator
// becomes more than one token.
namespace DeviceProtocol {

inline constexpr quint16 DevicePort = 8001;

// An IPv4 address and UDP port.
struct Destination
{
    QHostAddress address;
    quint16 port = 0;
};
// Where the program sends every request and command: the limited broadcast
// address and the device port.
Destination broadcastDestination();

// "0 1 ": every device answers with a DiscoveryReply.
struct DiscoveryRequest
{
    friend bool operator==(const DiscoveryRequest &, const DiscoveryRequest &) = default;
};

// "ID DHCP ADDRESS MASK GATEWAY NAME": the name is every token from the sixth on, joined by single spaces.
struct DiscoveryReply
{
    QByteArray id;
    QByteArray dhcp; // as the device sent it; only "1" means DHCP
    QByteArray address;
    QByteArray subnetMask;
    QByteArray gateway;
    QByteArray name;

    bool usesDhcp() const { return dhcp == "1"; }
    // The settings the reply reports, read once here.
    Ipv4Settings settings() const { return Ipv4Settings(usesDhcp(), address, subnetMask, gateway); }

    friend bool operator==(const DiscoveryReply &, const DiscoveryReply &) = default;
};

// "ID 6 IPv6": the device with that ID answers with an IPv6Reply.
struct IPv6Query
{
    QByteArray id;

    friend bool operator==(const IPv6Query &, const IPv6Query &) = default;
};

// "ID 6 ADDRESS...".
struct IPv6Reply
{
    QByteArray id;
    QByteArrayList addresses;

    friend bool operator==(const IPv6Reply &, const IPv6Reply &) = default;
};

// "ID 5 0 ADDRESS MASK GATEWAY" and "ID 5 1", each ending in a zero byte: the device with that ID takes
// these static settings, or turns to DHCP. Neither is answered.
struct StaticIPv4Command
{
    QByteArray id;
    QByteArray address;
    QByteArray subnetMask;
    QByteArray gateway;

    friend bool operator==(const StaticIPv4Command &, const StaticIPv4Command &) = default;
};
struct DhcpCommand
{
    QByteArray id;

    friend bool operator==(const DhcpCommand &, const DhcpCommand &) = default;
};
using Command = std::variant<StaticIPv4Command, DhcpCommand>;

// Whatever a device is sent.
using Request = std::variant<DiscoveryRequest, IPv6Query, Command>;

QByteArray build(const DiscoveryRequest &request);
QByteArray build(const DiscoveryReply &reply);
QByteArray build(const IPv6Query &query);
QByteArray build(const IPv6Reply &reply);
QByteArray build(const StaticIPv4Command &command);
QByteArray build(const DhcpCommand &command);

// A request as a device reads it: the codes in place and exactly the tokens of its kind, or none.
std::optional<Request> parseRequest(const QByteArray &payload);
// None with fewer than six tokens.
std::optional<DiscoveryReply> parseDiscoveryReply(const QByteArray &payload);
// Any payload: the first token is the ID (empty when there is none) and the tokens from the third on the
// addresses. The code is not looked at, as a device's reply is known by the address it comes from.
IPv6Reply parseIPv6Reply(const QByteArray &payload);

// Splits a received payload into its tokens: separators are space, CR and LF;
// an apostrophe or double quote opens a run that only the same quote closes,
// and the quotes stay in the token; the text ends at the first zero byte.
QByteArrayList splitTokens(const QByteArray &payload);

// Device IDs are compared by what they stand for, whatever a spreadsheet or a device's firmware did to
// their spelling. A hexadecimal ID (digits 0-9, A-F, a-f only) by its value, however long: its digits in
// upper case without leading zeros ("0" for zero). Any other ID as bytes with a-z folded to A-Z, every
// other byte (0x80 and up included) as it is; it holds a byte no digit has, so it never equals a
// hexadecimal one. Two IDs are the same when their keys are equal; a lookup keyed by idKey() follows the
// same rule. What goes to a device is always its own ID, never its key.
QByteArray idKey(QByteArray id);
bool sameId(const QByteArray &a, const QByteArray &b);

} // namespace DeviceProtocol
