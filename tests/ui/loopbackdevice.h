#pragma once

#include "loopbacklinks.h"
#include "main_dlg.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

// A device on loopback that answers from the test itself. The window never
// blocks while it searches, so the test can play the device in-process.
class LoopbackDevice
{
public:
    LoopbackDevice()
    {
        if (!socket.bind(QHostAddress::LocalHost, 0))
            qFatal("cannot bind a loopback device: %s", qPrintable(socket.errorString()));
    }

    DeviceNetwork network() const { return DeviceNetwork{loopbackLinkSource(socket.localPort())}; }

    // The next datagram the window sent here, or an empty one after two seconds.
    QNetworkDatagram take()
    {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(2000))
            return {};
        QNetworkDatagram datagram = socket.receiveDatagram();
        lastRequest = datagram;
        return datagram;
    }
    bool idle(int ms = 200) { return !socket.hasPendingDatagrams() && !socket.waitForReadyRead(ms); }

    // Answers to the address and port the last request came from.
    void answer(const QByteArray &payload)
    {
        socket.writeDatagram(payload, lastRequest.senderAddress(), quint16(lastRequest.senderPort()));
    }

    QUdpSocket socket;
    QNetworkDatagram lastRequest;
};
