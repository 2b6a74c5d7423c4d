#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <optional>

// The address a device text names, when it is a plain numeric address of that family
// (dotted decimal for IPv4 as inet_pton(AF_INET) accepts it, RFC 4291 text for IPv6 as
// inet_pton(AF_INET6) accepts it: no host name, no scope id, no port, no brackets).
// Any other family yields nothing.
std::optional<QHostAddress> numericAddress(const QByteArray &text, QAbstractSocket::NetworkLayerProtocol family);
