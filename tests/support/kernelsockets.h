#pragma once

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QSet>

// What the kernel's table of IPv4 UDP sockets (/proc/net/udp) says, for the
// tests and benchmarks that must see past the socket API.
namespace KernelSockets {

struct Queue
{
    qint64 bytes = -1; // waiting in the receive queue
    qint64 drops = -1; // dropped for want of room
};

// Calls visit(fields) for each socket row of the table until it returns true.
template <typename Visit>
void forEachUdpSocket(Visit visit)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    table.readLine(); // the column headings
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QByteArrayList fields = line.simplified().split(' ');
        if (fields.size() >= 13 && visit(fields))
            return;
    }
}

// The socket bound to port.
inline Queue queueOf(quint16 port)
{
    const QByteArray localPort = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    Queue queue;
    forEachUdpSocket([&](const QByteArrayList &fields) {
        if (!fields[1].endsWith(localPort))
            return false;
        queue = {fields[4].split(':').value(1).toLongLong(nullptr, 16), fields[12].toLongLong()};
        return true;
    });
    return queue;
}

// The port of this process's one UDP socket bound to every address, or 0.
inline quint16 wildcardPortOfThisProcess()
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        const QByteArray target = QFile::symLinkTarget(fds.filePath(fd)).toLatin1();
        if (target.contains("socket:["))
            inodes.insert(target.mid(target.indexOf('[') + 1).chopped(1));
    }
    quint16 port = 0;
    forEachUdpSocket([&](const QByteArrayList &fields) {
        if (!fields[1].startsWith("00000000:") || !inodes.contains(fields[9]))
            return false;
        port = fields[1].mid(9).toUShort(nullptr, 16);
        return true;
    });
    return port;
}

} // namespace KernelSockets
