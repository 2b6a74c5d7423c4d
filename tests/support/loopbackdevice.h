#pragma once

#include "loopbacklinks.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTest>
#include <QUdpSocket>

// A device on loopback that the test itself plays. Neither the window nor a search blocks before it
// waits for replies, so the test answers the request in between, in the same process.
class LoopbackDevice
{
public:
    explicit LoopbackDevice(const QHostAddress &address = QHostAddress::LocalHost)
    {
        // No proxy lookup: its thread is all ThreadSanitizer would see, and it would make every fork a
        // fork of a threaded process.
        socket.setProxy(QNetworkProxy::NoProxy);
        if (!socket.bind(address, 0))
            qFatal("cannot bind a loopback device: %s", qPrintable(socket.errorString()));
    }

    DeviceLinks links(QList<LinkInterface> interfaces = {loopbackInterface()}) const
    {
        return {{socket.localAddress(), socket.localPort()}, std::move(interfaces)};
    }
    DeviceNetwork network() const { return DeviceNetwork{loopbackLinkSource(socket.localPort())}; }

    // The next datagram sent here, or an empty one after two seconds.
    QNetworkDatagram take()
    {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(2000))
            return {};
        QNetworkDatagram datagram = socket.receiveDatagram();
        lastRequest = datagram;
        return datagram;
    }
    bool idle(int ms = 200) { return !socket.hasPendingDatagrams() && !socket.waitForReadyRead(ms); }

    // Answers to the address and port a request came from: by default the last one taken.
    void answer(const QNetworkDatagram &request, const QByteArray &payload)
    {
        socket.writeDatagram(payload, request.senderAddress(), quint16(request.senderPort()));
    }
    void answer(const QByteArray &payload) { answer(lastRequest, payload); }
    // Waits until the receiver's system queue holds what was answered, so a read without waiting finds it.
    static void settle() { QTest::qWait(50); }

    QUdpSocket socket;
    QNetworkDatagram lastRequest;
};
