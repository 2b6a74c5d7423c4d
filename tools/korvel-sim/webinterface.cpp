/*
 * Accepts TCP connections from the event loop, reports each peer through a signal and closes the
 * connection without reading from it.
 */
#include "webinterface.h"

#include <QNetworkProxy>
#include <QTcpSocket>

WebInterface::WebInterface(QByteArray deviceId, QObject *parent)
    : QObject(parent)
    , id(std::move(deviceId))
{
    server.setProxy(QNetworkProxy::NoProxy);
    connect(&server, &QTcpServer::newConnection, this, &WebInterface::closeIncoming);
}

bool WebInterface::listen(const QHostAddress &address, quint16 port)
{
    return server.listen(address, port);
}

void WebInterface::closeIncoming()
{
    while (QTcpSocket *connection = server.nextPendingConnection()) {
        // Reported before close(), which clears the peer's address and port.
        emit accepted(connection->peerAddress(), connection->peerPort());
        connection->close();
        connection->deleteLater();
    }
}
