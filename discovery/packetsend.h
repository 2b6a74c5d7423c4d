#pragma once

#include "deviceprotocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

// Where one datagram leaves from: the interface it goes out of, and the source address it carries. Either
// may be left to the system (index 0, a null address).
struct PacketOrigin
{
    int interfaceIndex = 0;
    QHostAddress source;
};

// Sends one datagram on an IPv4 UDP socket's descriptor with the system's own call. Qt 6.4's
// QUdpSocket::writeDatagram reports every refusal as "Unable to send a message", and puts the sender of a
// QNetworkDatagram where Linux does not read it for IPv4, so the datagram leaves from the routed address.
// Returns the system's reason ("Network is unreachable"), or nothing when the whole datagram was handed over.
std::optional<QString> sendPacket(int socket, const QByteArray &payload, const DeviceProtocol::Destination &to,
                                  const PacketOrigin &origin);
