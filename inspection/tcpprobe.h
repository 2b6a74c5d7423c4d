#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <chrono>
#include <memory>

class QTcpSocket;

// Tests whether a host accepts a TCP connection: one bounded, blocking attempt at a
// time, restricted to one address family, no data exchanged. Nothing here throws.
class TcpProbe
{
public:
    static constexpr std::chrono::milliseconds DefaultAttemptLimit{3000};

    // lastError(): Connected, NotNumericAddress (nothing attempted), or codeFor(the socket's error).
    static constexpr int Connected = 0;
    static constexpr int NotNumericAddress = 1;
    static constexpr int codeFor(QAbstractSocket::SocketError error) { return SocketErrorBase + int(error); }

    explicit TcpProbe(QAbstractSocket::NetworkLayerProtocol family,
                      std::chrono::milliseconds attemptLimit = DefaultAttemptLimit);
    ~TcpProbe();
    Q_DISABLE_COPY_MOVE(TcpProbe)

    // One connection attempt to host:port, blocking at most the attempt limit (an attempt still
    // connecting then fails with SocketTimeoutError); a connection still open from an earlier
    // attempt is closed first. A host text that is not a numeric address of the family fails at
    // once: no lookup, no attempt.
    void connectTo(const QByteArray &host, quint16 port);

    int lastError() const { return lastErrorCode; }

    // Closes an established connection, shutting down the sending side first.
    void closeSocket();

private:
    // Keeps Qt's codes, which start at UnknownSocketError (-1), clear of ours.
    static constexpr int SocketErrorBase = 100;

    QAbstractSocket::NetworkLayerProtocol family;
    int attemptLimitMs;
    int lastErrorCode = codeFor(QAbstractSocket::UnknownSocketError);
    std::unique_ptr<QTcpSocket> socket;
};
