#pragma once

#include "deviceprotocol.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QUdpSocket;

// The one UDP endpoint of the device protocol. Each send is one datagram to the
// current destination; each read takes at most one datagram, whose sender then
// becomes the destination. Nothing here throws.
class UdpEndpoint
{
public:
    // renewalDestination is where every renewal aims the endpoint: the
    // broadcast address and device port in the program, loopback in tests.
    explicit UdpEndpoint(DeviceProtocol::Destination renewalDestination);
    ~UdpEndpoint();
    Q_DISABLE_COPY_MOVE(UdpEndpoint)

    // Closes the socket with everything queued on it, opens a fresh one with
    // broadcast permission and aims it at the renewal destination.
    void renew();

    // Sends the payload as one datagram. Returns the system's reason when the
    // datagram was refused, nothing when it was handed over.
    std::optional<QString> send(const QByteArray &payload);

    // Takes the next datagram, waiting at most waitMs for one; an empty result
    // means nothing arrived (an empty datagram counts as nothing).
    QByteArray receive(int waitMs);

    DeviceProtocol::Destination destination() const { return current; }

private:
    DeviceProtocol::Destination renewalTarget;
    DeviceProtocol::Destination current;
    std::unique_ptr<QUdpSocket> socket;
};
