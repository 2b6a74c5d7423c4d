/*
 * Runs korvel-sim as a child whose standard output goes to a temporary file, and answers a test's
 * questions by reading that file. The constructor blocks until the first line, which must start
 * with "ready " and carries the UDP port. After that readLog() turns new bytes into lines and
 * splits rx lines into three lists, in which one index stands for one datagram. The queries call
 * readLog() first, and the waits repeat a query until the count or the time is reached.
 */
#include "simulatorprocess.h"

#include "loopbacklinks.h"
#include "loopbackroute.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>

namespace {

constexpr int StartLimitMs = 5000;
// A wait reads the log again this often: what it waits for is mostly logged within a few milliseconds.
constexpr int LogPollMs = 2;

} // namespace

SimulatorProcess::SimulatorProcess(const QStringList &arguments)
{
    if (!logFile.open())
        throw std::runtime_error("cannot make the simulator's log file");
    logReader.setFileName(logFile.fileName());
    if (!logReader.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw std::runtime_error("cannot read the simulator's log file");
    process.setStandardOutputFile(logFile.fileName());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies takes its simulator along: one left running would hold CTest's output pipe open.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Port 0 lets the system pick a free port, so simulators running side by side do not collide.
    process.start(QStringLiteral(KORVEL_SIM_PATH),
                  QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} + arguments);
    const QByteArray ready = nextLine();
    if (!ready.startsWith("ready ")) {
        // The destructor does not run for an object that never was.
        process.kill();
        process.waitForFinished(1000);
        throw std::runtime_error("korvel-sim did not start: " + ready.toStdString());
    }
    // "ready " is 6 bytes long: "ready 40123" gives 40123.
    udpPort = ready.mid(6).trimmed().toUShort();
}

SimulatorProcess::~SimulatorProcess()
{
    // SIGTERM lets the simulator end by itself; SIGKILL follows after 3 s.
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(1000);
}

DeviceLinks SimulatorProcess::links() const
{
    return loopbackLinks(udpPort);
}

DeviceNetwork SimulatorProcess::network(quint16 webPort) const
{
    return DeviceNetwork{loopbackLinkSource(udpPort), webPort, LoopbackRoute::target};
}

QByteArrayList SimulatorProcess::log()
{
    readLog();
    return lines;
}

QByteArrayList SimulatorProcess::linesStartingWith(const QByteArray &prefix)
{
    readLog();
    QByteArrayList matching;
    for (const QByteArray &line : std::as_const(lines))
        if (line.startsWith(prefix))
            matching.append(line);
    return matching;
}

QByteArrayList SimulatorProcess::received()
{
    readLog();
    return rxPayloads;
}

QByteArrayList SimulatorProcess::receivedCommands()
{
    QByteArrayList commands;
    for (const QByteArray &payload : received()) {
        if (payload.contains(" 5 "))
            commands << payload;
    }
    return commands;
}

QByteArrayList SimulatorProcess::senders()
{
    readLog();
    return rxSenders;
}

QList<qint64> SimulatorProcess::receivedAtMs()
{
    readLog();
    return rxTimes;
}

bool SimulatorProcess::waitForReceived(qsizetype count, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // A count already reached returns without a sleep, and the log is read once more after the
    // loop, so what came during the last sleep still counts.
    while (received().size() < count && timer.elapsed() < ms)
        QThread::msleep(LogPollMs);
    return received().size() >= count;
}

QByteArrayList SimulatorProcess::waitForLinesStartingWith(const QByteArray &prefix, qsizetype count, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (linesStartingWith(prefix).size() < count && timer.elapsed() < ms)
        QThread::msleep(LogPollMs);
    return linesStartingWith(prefix);
}

std::optional<int> SimulatorProcess::waitForExit(int ms)
{
    if (!process.waitForFinished(ms) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process.exitCode();
}

QByteArray SimulatorProcess::nextLine()
{
    QElapsedTimer timer;
    timer.start();
    // Bytes after the first line stay in pending, where readLog() finds them later.
    for (pending += logReader.readAll(); !pending.contains('\n') && timer.elapsed() < StartLimitMs;
         pending += logReader.readAll())
        QThread::msleep(LogPollMs);
    return takeLine();
}

QByteArray SimulatorProcess::takeLine()
{
    const qsizetype end = pending.indexOf('\n');
    if (end < 0)
        return {};
    const QByteArray line = pending.left(end).trimmed();
    pending.remove(0, end + 1);
    return line;
}

void SimulatorProcess::readLog()
{
    pending += logReader.readAll();
    // A line the simulator is still writing stays in pending until its newline arrives.
    while (pending.contains('\n')) {
        const QByteArray line = takeLine();
        lines.append(line);
        const QByteArrayList fields = line.split(' ');
        if (fields.size() == 4 && fields[0] == "rx") {
            rxTimes << fields[1].toLongLong();
            rxSenders << fields[2];
            rxPayloads << (fields[3] == "-" ? QByteArray() : QByteArray::fromHex(fields[3]));
        }
    }
}
