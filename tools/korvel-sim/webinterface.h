#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A device's web port: it accepts every connection and closes it at once,
// which is all a reachability probe can see of it.
class WebInterface : public QObject
{
    Q_OBJECT

public:
    explicit WebInterface(QByteArray deviceId, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(WebInterface)

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return server.errorString(); }

    const QByteArray &deviceId() const { return id; }
    QHostAddress address() const { return server.serverAddress(); }
    quint16 port() const { return server.serverPort(); }

signals:
    void accepted(const QHostAddress &peerAddress, quint16 peerPort);

private:
    void closeIncoming();

    QByteArray id;
    QTcpServer server;
};
