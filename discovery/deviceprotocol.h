#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>

// The bytes of the device command protocol. Texts travel as bytes in both
// directions; nothing here converts a character set.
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

QByteArray discoveryRequest();
QByteArray ipv6Query(const QByteArray &id);
QByteArray staticIPv4Command(const QByteArray &id, const QByteArray &address, const QByteArray &subnetMask,
                             const QByteArray &gateway);
QByteArray dhcpCommand(const QByteArray &id);

// Splits a received payload into its tokens: separators are space, CR and LF;
// an apostrophe or double quote opens a run that only the same quote closes,
// and the quotes stay in the token; the text ends at the first zero byte.
QByteArrayList splitTokens(const QByteArray &payload);

// Device IDs are compared ignoring ASCII letter case only: the ID with a-z folded to A-Z,
// every other byte (0x80 and up included) as it is. Two IDs are the same when their folded
// forms are equal; a lookup keyed by the folded form follows the same rule.
QByteArray foldedId(QByteArray id);
bool sameId(const QByteArray &a, const QByteArray &b);

} // namespace DeviceProtocol
