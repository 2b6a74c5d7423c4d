/*
 * Makes one blocking connection attempt to a numeric address and keeps its outcome as a code. A
 * successful attempt leaves its socket open until closeSocket(), the next connectTo() or
 * destruction.
 */
#include "tcpprobe.h"

#include "numericaddress.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <climits>
#include <sys/socket.h>

TcpProbe::TcpProbe(QAbstractSocket::NetworkLayerProtocol family, std::chrono::milliseconds attemptLimit)
    : family(family)
    // A negative wait means "no limit" to Qt.
    , attemptLimitMs(int(std::clamp<std::chrono::milliseconds::rep>(attemptLimit.count(), 0, INT_MAX)))
{
}

// Defined where QTcpSocket is a complete type, which the unique_ptr needs to delete it.
TcpProbe::~TcpProbe() = default;

void TcpProbe::connectTo(const QByteArray &host, quint16 port)
{
    closeSocket();
    const std::optional<QHostAddress> address = numericAddress(host, family);
    if (!address) {
        lastErrorCode = NotNumericAddress;
        return;
    }

    socket = std::make_unique<QTcpSocket>();
    // A proxy would carry the attempt to another host, and might look names up there.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->connectToHost(*address, port);
    if (socket->waitForConnected(attemptLimitMs)) {
        lastErrorCode = Connected;
        return;
    }
    // The error is read before the reset destroys the socket; ConnectionRefusedError (0) becomes
    // 100 and so stays distinct from Connected.
    lastErrorCode = codeFor(socket->error());
    socket.reset();
}

void TcpProbe::closeSocket()
{
    if (!socket)
        return;
    if (socket->state() == QAbstractSocket::ConnectedState)
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    socket.reset();
}
