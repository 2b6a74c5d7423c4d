#pragma once

#include "devicelinks.h"
#include "udpendpoint.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A fuzzer's input read from the front: single bytes that choose, and datagrams as the endpoint
// hands them out. Past the end every byte reads as 0.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : data(data)
        , size(size)
    {
    }

    bool atEnd() const { return pos >= size; }

    quint8 byte() { return atEnd() ? 0 : data[pos++]; }

    // At most count bytes, fewer at the end of the input.
    QByteArray bytes(std::size_t count)
    {
        const std::size_t taken = std::min(count, size - std::min(pos, size));
        const QByteArray text(reinterpret_cast<const char *>(data + pos), qsizetype(taken));
        pos += taken;
        return text;
    }

    // A header of four bytes, then the payload: the sender (one of senders(), by the byte), the
    // interface it arrived on (links(), by the byte; 0 is one the system did not name), the payload's
    // length in two bytes, big-endian, up to the largest UDP payload; cut short at the end of the input.
    ReceivedDatagram datagram()
    {
        ReceivedDatagram datagram;
        const QList<QHostAddress> &from = senders();
        datagram.sender = from.at(byte() % from.size());
        datagram.senderPort = 8001;
        datagram.interfaceIndex = byte() % (qsizetype(links().size()) + 1);
        const std::size_t length = std::size_t(byte()) << 8 | byte();
        datagram.payload = bytes(length);
        return datagram;
    }

    // Where a datagram may come from: the same host in two forms, hosts beside it, and no address at
    // all (a caller that cannot say).
    static const QList<QHostAddress> &senders()
    {
        static const QList<QHostAddress> addresses{
            QHostAddress(QStringLiteral("192.0.2.10")),        QHostAddress(QStringLiteral("192.0.2.11")),
            QHostAddress(QStringLiteral("::ffff:192.0.2.10")), QHostAddress(QStringLiteral("2001:db8::10")),
            QHostAddress(QStringLiteral("fe80::10")),          QHostAddress()};
        return addresses;
    }

    // The workstation's interfaces, indices 1 to 3.
    static const QList<LinkInterface> &links()
    {
        static const QList<LinkInterface> interfaces{
            {1,
             QStringLiteral("eth0"),
             {{QHostAddress(QStringLiteral("192.0.2.1")), 24}},
             QHostAddress(QStringLiteral("192.0.2.254"))},
            {2, QStringLiteral("eth1"), {{QHostAddress(QStringLiteral("198.51.100.1")), 24}}},
            {3, QStringLiteral("wlan0"), {{QHostAddress(QStringLiteral("203.0.113.1")), 16}}}};
        return interfaces;
    }

    // The interface a datagram names: the one with its index, or the unnamed one.
    static LinkInterface linkOf(const ReceivedDatagram &datagram)
    {
        const LinkInterface *link = findLink(links(), datagram.interfaceIndex);
        return link ? *link : LinkInterface();
    }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
};
