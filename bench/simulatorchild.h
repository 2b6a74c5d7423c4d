#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QStringList>

// korvel-sim as a child process listening on 127.0.0.1. The window blocks
// while it waits for a device, so the device must live in another process.
class SimulatorChild
{
public:
    explicit SimulatorChild(const QStringList &arguments);
    ~SimulatorChild();
    Q_DISABLE_COPY_MOVE(SimulatorChild)

    quint16 port() const { return udpPort; }

    // The lines the simulator has logged so far that start with prefix.
    QByteArrayList linesStartingWith(const QByteArray &prefix);

private:
    QProcess process;
    quint16 udpPort = 0;
    QByteArrayList lines;
};
