#pragma once

#include "devicenetwork.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

// korvel-sim as a child process on loopback. The window blocks while it waits
// for an IPv6 reply, so the device that answers must live outside the test.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QStringList &arguments)
    {
        // The log goes to a file: a pipe fills up while the window blocks (the
        // confirmation after Save), and the simulator would stop answering.
        if (!logFile.open())
            qFatal("cannot make the simulator's log file");
        log.setFileName(logFile.fileName());
        if (!log.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            qFatal("cannot read the simulator's log file");
        process.setStandardOutputFile(logFile.fileName());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(KORVEL_SIM_PATH), QStringList{"--listen", "127.0.0.1:0"} + arguments);
        const QByteArray ready = nextLine();
        if (!ready.startsWith("ready "))
            qFatal("korvel-sim did not start: %s", ready.constData());
        udpPort = ready.mid(6).trimmed().toUShort();
    }
    ~SimulatorProcess()
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
    }
    Q_DISABLE_COPY_MOVE(SimulatorProcess)

    DeviceNetwork network(quint16 webPort) const
    {
        return DeviceNetwork{loopbackLinkSource(udpPort), webPort, LoopbackRoute::target};
    }

    // Payloads of every datagram the simulator has received so far, in order.
    QByteArrayList received()
    {
        readLog();
        return rxPayloads;
    }
    // The sender of each datagram received, as "address:port", in order.
    QByteArrayList senders()
    {
        readLog();
        return rxSenders;
    }
    QList<qint64> receivedAtMs()
    {
        readLog();
        return rxTimes;
    }
    // Waits until the simulator has received at least count datagrams.
    bool waitForReceived(qsizetype count, int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (received().size() < count && timer.elapsed() < ms)
            QThread::msleep(20);
        return received().size() >= count;
    }

private:
    QByteArray nextLine()
    {
        QElapsedTimer timer;
        timer.start();
        for (pending += log.readAll(); !pending.contains('\n') && timer.elapsed() < 5000; pending += log.readAll())
            QThread::msleep(10);
        return takeLine();
    }
    QByteArray takeLine()
    {
        const qsizetype end = pending.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        return line;
    }
    void readLog()
    {
        pending += log.readAll();
        while (pending.contains('\n')) {
            const QByteArrayList fields = takeLine().trimmed().split(' ');
            if (fields.size() == 4 && fields[0] == "rx") {
                rxTimes << fields[1].toLongLong();
                rxSenders << fields[2];
                rxPayloads << (fields[3] == "-" ? QByteArray() : QByteArray::fromHex(fields[3]));
            }
        }
    }

    QTemporaryFile logFile;
    QFile log;
    QByteArray pending;
    QProcess process;
    quint16 udpPort = 0;
    QByteArrayList rxPayloads;
    QByteArrayList rxSenders;
    QList<qint64> rxTimes;
};
