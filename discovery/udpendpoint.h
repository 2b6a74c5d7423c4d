#pragma once

#include "devicelinks.h"
#include "receiving.h"
#include "sendfailure.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

class QNetworkDatagram;
class QUdpSocket;

// What became of one send: one copy per interface of the links, in their order.
struct SendResult
{
    struct Copy
    {
        LinkInterface link;
        std::optional<QString> refusal; // the system's reason; none when the copy was handed over
    };
    QList<Copy> copies;

    // There was no interface to send on, so nothing was tried.
    bool noInterface() const { return copies.isEmpty(); }
    // At least one copy was handed over to the system.
    bool sentOnSome() const;
    // There were interfaces, and the system refused every copy.
    bool allRefused() const { return !noInterface() && !sentOnSome(); }
    // The reason the system gave for the first refused copy, or the empty text.
    QString refusalReason() const;
    // Why nothing went out, when nothing did: no interface, or every copy refused.
    std::optional<SendFailure> failure() const;
};

// One datagram taken from the endpoint.
struct ReceivedDatagram
{
    QByteArray payload;
    QHostAddress sender;
    quint16 senderPort = 0;
    int interfaceIndex = 0; // the interface it arrived on; 0 when the system did not say
};

// The UDP endpoint of the device protocol. Every send goes to the links'
// destination, one copy out of each of their interfaces. Whatever arrives is
// moved from the system's queue into the endpoint's own as soon as the event
// loop runs, so a burst larger than the system grants a socket is kept; reads
// take the oldest datagram first and also work while the event loop waits.
// What arrives and cannot be kept, in the system's queue or here, is counted by where it was lost.
// Nothing here throws.
class UdpEndpoint
{
public:
    explicit UdpEndpoint(DeviceLinks links, QueueLimits limits = {});
    // With no interface to send on until renew() hands it links.
    explicit UdpEndpoint(QueueLimits limits = {});
    ~UdpEndpoint();
    Q_DISABLE_COPY_MOVE(UdpEndpoint)

    // Closes the socket with everything queued for it, in the system and here,
    // and opens a fresh one on a new local port.
    void renew();
    // The same, and from now on sends on these links.
    void renew(DeviceLinks links);

    // Sends the payload as one datagram out of each interface of the links.
    SendResult send(const QByteArray &payload);
    // The same, to the links' destination out of these interfaces only.
    SendResult send(const QByteArray &payload, const QList<LinkInterface> &interfaces);

    // Takes the next datagram, waiting at most waitMs for one; an empty result
    // means nothing arrived (an empty datagram counts as nothing).
    QByteArray receive(int waitMs);
    // The same, with where the datagram came from and the interface it arrived on.
    std::optional<ReceivedDatagram> receiveDatagram(int waitMs);

    // Datagrams dropped because the endpoint's own queue was full, since it was made.
    quint64 droppedDatagrams() const { return dropped; }
    // What arrived and was not kept, in the system or here, since it was made: the sockets
    // closed by renewals included.
    ReceiveLosses losses() const;
    const DeviceLinks &links() const { return deviceLinks; }

private:
    std::optional<QString> sendOn(const LinkInterface &link, const QByteArray &payload);
    quint64 systemDrops() const;
    void takeArrivals();
    void keep(const QNetworkDatagram &datagram);

    DeviceLinks deviceLinks;
    const QueueLimits limits;
    std::unique_ptr<QUdpSocket> socket;
    std::deque<ReceivedDatagram> queue;
    qsizetype queuedBytes = 0;
    quint64 dropped = 0;
    quint64 closedSocketsDrops = 0;
    bool dropReported = false;
};
