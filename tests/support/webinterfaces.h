#pragma once

#include "loopbackroute.h"
#include "unansweringlistener.h"

#include <QTcpServer>
#include <QTest>

#include <memory>
#include <vector>

// Web interfaces of simulated devices: listeners on loopback addresses that
// all share one port, the port the window probes. Each is named by the address
// the device reports, and listens where LoopbackRoute leads the probe for it.
// The kernel completes a connection while the test is blocked in the window's
// handler, so nothing here needs to run during a probe.
class WebInterfaces
{
public:
    WebInterfaces()
    {
        auto first = std::make_unique<QTcpServer>();
        if (!first->listen(QHostAddress(QStringLiteral("127.0.0.200")), 0))
            qFatal("cannot listen on loopback: %s", qPrintable(first->errorString()));
        webPort = first->serverPort();
        servers.push_back(std::move(first));
    }
    quint16 port() const { return webPort; }

    // Starts a web interface for address; false when the port is taken there.
    bool open(const QString &address)
    {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(listenerFor(address), webPort))
            return false;
        servers.push_back(std::move(server));
        return true;
    }
    // Starts a web interface for address that never answers: every attempt hangs until the window gives up.
    bool openUnanswering(const QString &address)
    {
        auto &listener = hanging.emplace_back(std::make_unique<UnansweringListener>(listenerFor(address), webPort));
        return listener->waitUntilFull();
    }
    void close(const QString &address)
    {
        std::erase_if(servers, [&](const auto &server) { return server->serverAddress() == listenerFor(address); });
    }
    int connectionsTo(const QString &address) const
    {
        int count = 0;
        for (const auto &server : servers) {
            if (server->serverAddress() == listenerFor(address)) {
                server->waitForNewConnection(0);
                while (QTcpSocket *socket = server->nextPendingConnection()) {
                    ++count;
                    socket->deleteLater();
                }
            }
        }
        return count;
    }

private:
    static QHostAddress listenerFor(const QString &address)
    {
        return LoopbackRoute::listenerFor(QHostAddress(address));
    }

    quint16 webPort = 0;
    std::vector<std::unique_ptr<QTcpServer>> servers;
    std::vector<std::unique_ptr<UnansweringListener>> hanging;
};
