#include "benchclock.h"
#include "scenarios.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QUdpSocket>

namespace {

constexpr int StartLimitMs = 10000;
const QByteArray DiscoveryRequest("0 1 ");

// Waits for the DiscoveryRequest on device and returns when it came.
BenchClock::time_point awaitRequest(QUdpSocket &device)
{
    if (!device.waitForReadyRead(StartLimitMs))
        throw BenchFailure(QStringLiteral("no DiscoveryRequest within %1 ms").arg(StartLimitMs));
    const BenchClock::time_point received = BenchClock::now();
    const QByteArray payload = device.receiveDatagram().data();
    if (payload != DiscoveryRequest)
        throw BenchFailure(QStringLiteral("the first datagram was %1, not the DiscoveryRequest").arg(QString::fromLatin1(payload.toHex())));
    return received;
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(1000);
}

// The real program broadcasts to 255.255.255.255 and nothing may leave the
// machine: it runs only where loopback is the one interface there is, besides
// the veth pair made here, both ends inside.
const QString SendingEnd = QStringLiteral("kvlbench0");
const QString OtherEnd = QStringLiteral("kvlbench1");

void requirePrivateNamespace()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack) && interface.name() != SendingEnd
            && interface.name() != OtherEnd)
            throw BenchFailure(QStringLiteral("interface %1 is present: not a private network namespace").arg(interface.name()));
    }
}

void runIp(const QStringList &arguments)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::ForwardedChannels);
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished(5000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        throw BenchFailure(QStringLiteral("ip %1 failed").arg(arguments.join(u' ')));
}

} // namespace

// The start-up path of the program (runMainWindow, as main() calls it) in the
// probe program, aimed at a loopback device here.
void measureStartup(Metrics &metrics, const QCommandLineParser &)
{
    QUdpSocket device;
    if (!device.bind(QHostAddress::LocalHost, 0))
        throw BenchFailure(QStringLiteral("cannot bind the device socket"));

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const BenchClock::time_point started = BenchClock::now();
    probe.start(QStringLiteral(KORVEL_STARTUP_PROBE_PATH), {QString::number(device.localPort())});
    const BenchClock::time_point requested = awaitRequest(device);

    while (!probe.canReadLine() && probe.waitForReadyRead(StartLimitMs)) {
    }
    const QByteArrayList shown = probe.readLine().trimmed().split(' ');
    bool ok = false;
    const qint64 shownNs = shown.value(1).toLongLong(&ok);
    if (shown.value(0) != "shown" || !ok)
        throw BenchFailure(QStringLiteral("the probe did not report its window shown"));
    if (!probe.waitForFinished(StartLimitMs))
        stop(probe);

    metrics.set(QStringLiteral("request_ms"), millisecondsBetween(started, requested));
    metrics.set(QStringLiteral("shown_ms"),
                millisecondsBetween(started, BenchClock::time_point(std::chrono::nanoseconds(shownNs))));
}

// korvel-admin itself, inside the private network namespace this process was
// started in (unshare --net). It never sends on loopback, so it is given one
// end of a veth pair whose other end is here too; the system hands every
// broadcast it sends to its own sockets as well.
void measureStartupInNamespace(Metrics &metrics, const QCommandLineParser &)
{
    requirePrivateNamespace();
    runIp({"link", "set", "lo", "up"});
    runIp({"link", "add", SendingEnd, "type", "veth", "peer", "name", OtherEnd});
    runIp({"addr", "add", "10.99.0.1/24", "dev", SendingEnd});
    runIp({"link", "set", OtherEnd, "up"});
    runIp({"link", "set", SendingEnd, "up"});
    requirePrivateNamespace();

    QUdpSocket device;
    if (!device.bind(QHostAddress::AnyIPv4, 8001))
        throw BenchFailure(QStringLiteral("cannot bind port 8001 in the namespace"));

    QProcess admin;
    admin.setProcessChannelMode(QProcess::ForwardedChannels);
    const BenchClock::time_point started = BenchClock::now();
    admin.start(QStringLiteral(KORVEL_ADMIN_PATH), {});
    const BenchClock::time_point requested = awaitRequest(device);
    stop(admin);

    metrics.set(QStringLiteral("request_ms"), millisecondsBetween(started, requested));
}
