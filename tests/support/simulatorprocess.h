#pragma once

#include "devicelinks.h"
#include "devicenetwork.h"

#include <QByteArrayList>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include <optional>

// korvel-sim as a child process on 127.0.0.1. The window and korvelctl block while they wait for a
// device, so the device must live in another process. Its log goes to a file: a pipe fills up while
// the caller blocks (the confirmation after Save), and the simulator would stop answering.
// Throws std::runtime_error when the simulator does not start.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QStringList &arguments);
    ~SimulatorProcess();
    Q_DISABLE_COPY_MOVE(SimulatorProcess)

    quint16 port() const { return udpPort; }
    qint64 processId() const { return process.processId(); }
    DeviceLinks links() const;
    // Web probes of documentation addresses go to loopback listeners on webPort (LoopbackRoute).
    DeviceNetwork network(quint16 webPort) const;

    // Every line logged so far.
    QByteArrayList log();
    QByteArrayList linesStartingWith(const QByteArray &prefix);
    // Payloads of every datagram received so far, in order.
    QByteArrayList received();
    // The IPv4 commands among them, in order.
    QByteArrayList receivedCommands();
    // The sender of each datagram received, as "address:port", in order.
    QByteArrayList senders();
    QList<qint64> receivedAtMs();
    // Waits until at least count datagrams have been received.
    bool waitForReceived(qsizetype count, int ms = 3000);
    // Waits until count lines start with prefix; the lines that do so far.
    QByteArrayList waitForLinesStartingWith(const QByteArray &prefix, qsizetype count = 1, int ms = 5000);
    // Waits for the simulator to end: its exit code, when it ended by returning from main().
    std::optional<int> waitForExit(int ms = 5000);

private:
    QByteArray nextLine();
    QByteArray takeLine();
    void readLog();

    QTemporaryFile logFile;
    QFile logReader;
    QByteArray pending;
    QProcess process;
    quint16 udpPort = 0;
    QByteArrayList lines;
    QByteArrayList rxPayloads;
    QByteArrayList rxSenders;
    QList<qint64> rxTimes;
};
