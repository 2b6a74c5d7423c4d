#pragma once

#include "testnetwork.h"

#include <QProcess>
#include <QtGlobal>

// korvel-sim answering as one device inside its own namespace of the test
// network, on port 8001 of every address there, so that it hears broadcasts.
// Its log is read as the window's event loop runs, so waiting for it never
// holds the window.
class NamespaceDevice
{
public:
    struct Datagram
    {
        QByteArray sender;
        QByteArray payload;
    };

    explicit NamespaceDevice(const TestNetwork::Device &place, const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("ip"), QStringList{"netns", "exec", place.netns, QStringLiteral(KORVEL_SIM_PATH),
                                                        "--listen", "0.0.0.0:8001"}
                                                + arguments);
    }
    ~NamespaceDevice()
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
    }
    Q_DISABLE_COPY_MOVE(NamespaceDevice)

    // Blocks until the device listens, at most ten seconds.
    bool waitUntilListening()
    {
        for (int waits = 0; waits < 100 && !listening; ++waits) {
            if (!process.canReadLine() && !process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
                return false;
            readLog();
        }
        return listening;
    }

    QList<Datagram> received()
    {
        readLog();
        return rx;
    }
    QByteArrayList payloadsReceived()
    {
        QByteArrayList payloads;
        for (const Datagram &datagram : received())
            payloads << datagram.payload;
        return payloads;
    }
    int datagramsSent()
    {
        readLog();
        return tx;
    }
    // "ID static ADDR MASK GW" or "ID dhcp", one per command applied.
    QByteArrayList applied()
    {
        readLog();
        return appliedCommands;
    }
    // "addr:port" of the listener each web connection reached, in order.
    QByteArrayList webConnections()
    {
        readLog();
        return accepted;
    }

private:
    void readLog()
    {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            const QByteArrayList fields = line.split(' ');
            if (fields.value(0) == "ready")
                listening = true;
            else if (fields.size() == 4 && fields[0] == "rx")
                rx.append({fields[2], fields[3] == "-" ? QByteArray() : QByteArray::fromHex(fields[3])});
            else if (fields.value(0) == "tx")
                ++tx;
            else if (fields.value(0) == "applied")
                appliedCommands << line.mid(int(qstrlen("applied ")));
            else if (fields.size() == 5 && fields[0] == "accept")
                accepted << fields[3];
        }
    }

    QProcess process;
    bool listening = false;
    QList<Datagram> rx;
    int tx = 0;
    QByteArrayList appliedCommands;
    QByteArrayList accepted;
};
