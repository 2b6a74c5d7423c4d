#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <cstring>
#include <optional>
#include <utility>

// What the readers of the kernel's tables over rtnetlink share: the message layout, and a dump read to its end.
namespace Rtnetlink {

template <typename T>
std::optional<T> readAt(QByteArrayView bytes, qsizetype offset)
{
    T value;
    if (offset < 0 || bytes.size() - offset < qsizetype(sizeof value))
        return std::nullopt;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

inline qsizetype aligned(qsizetype size)
{
    return (size + 3) & ~qsizetype(3);
}

// The attributes that follow a message's fixed part (or a nested attribute's value, with 0), each type with its
// value, in order; nothing when one runs past the end or is shorter than its own header.
std::optional<QList<std::pair<quint16, QByteArrayView>>> attributes(QByteArrayView body, qsizetype fixedSize);

// One message of a datagram: its header's type and sequence number, and what follows the header.
struct Message
{
    quint16 type = 0;
    quint32 sequence = 0;
    QByteArrayView body;
};

// The messages of a datagram, in order; one that runs past the datagram or is shorter than its header ends them.
QList<Message> messagesOf(QByteArrayView datagram);

// What one datagram of a dump holds for the request with that sequence number: the bodies of its messages of that
// type, and whether it ended the dump, or the kernel refused the request (error, a negative errno). Messages of
// other requests and types are passed over; a malformed message ends the reading.
struct DumpPart
{
    QList<QByteArrayView> bodies;
    bool done = false;
    int error = 0;
};
DumpPart dumpPart(QByteArrayView datagram, quint32 sequence, quint16 type);

// An rtnetlink socket that asks the kernel for a whole table. Needs no privileges.
class Dump
{
public:
    Dump();
    ~Dump();
    Q_DISABLE_COPY_MOVE(Dump)

    // The bodies of the kernel's messages of that type in answer to the request (a struct nlmsghdr and what follows,
    // whose length, flags and sequence number are set here); nothing when the table cannot be read within a second.
    std::optional<QList<QByteArray>> read(QByteArray request, quint16 type);

private:
    int socket = -1;
    quint32 sequence = 0;
};

} // namespace Rtnetlink
