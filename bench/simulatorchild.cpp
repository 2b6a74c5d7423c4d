/*
 * Starts korvel-sim on a port the system picks, learns that port from its "ready" line, and
 * collects its later output for searching.
 */
#include "simulatorchild.h"

#include "metrics.h"

SimulatorChild::SimulatorChild(const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(KORVEL_SIM_PATH), QStringList{"--listen", "127.0.0.1:0"} + arguments);
    // The 5 s limit applies to each wait, not to the whole start. "ready 40123" then gives port
    // 40123.
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {
    }
    const QByteArray ready = process.readLine().trimmed();
    if (!ready.startsWith("ready "))
        throw BenchFailure(QStringLiteral("korvel-sim did not start: %1").arg(QString::fromUtf8(ready)));
    udpPort = ready.mid(6).toUShort();
}

SimulatorChild::~SimulatorChild()
{
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(1000);
}

QByteArrayList SimulatorChild::linesStartingWith(const QByteArray &prefix)
{
    // Takes in what has already arrived without blocking. Lines are kept, so later calls find them
    // again.
    process.waitForReadyRead(0);
    while (process.canReadLine())
        lines.append(process.readLine().trimmed());
    QByteArrayList matching;
    for (const QByteArray &line : std::as_const(lines))
        if (line.startsWith(prefix))
            matching.append(line);
    return matching;
}
