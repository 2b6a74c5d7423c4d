#include "benchclock.h"
#include "scenarios.h"

#include <QHash>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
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
        throw BenchFailure(QStringLiteral("the first datagram was %1, not the DiscoveryRequest")
                               .arg(QString::fromLatin1(payload.toHex())));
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

struct StartupFigures
{
    double exposedMs;
    double pixelsMs;
    double peakRssMb;
    double threads;
};

// Starts a probe program (firstexposure.h) and reads what it reports.
StartupFigures runProbe(const QString &path, const QStringList &arguments)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const BenchClock::time_point started = BenchClock::now();
    probe.start(path, arguments);
    if (!probe.waitForFinished(StartLimitMs)) {
        stop(probe);
        throw BenchFailure(QStringLiteral("%1 did not end after its first paint").arg(path));
    }
    QHash<QByteArray, QByteArrayList> reported;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        QByteArrayList words = line.split(' ');
        const QByteArray key = words.takeFirst();
        reported.insert(key, words);
    }
    if (reported.contains("pixel_mismatch"))
        throw BenchFailure(QStringLiteral("%1: the pixel read back from the display is not the window's (%2)")
                               .arg(path, QString::fromLatin1(reported.value("pixel_mismatch").join(' '))));
    if (!reported.contains("exposed") || !reported.contains("pixels") || !reported.contains("peak_rss_kb"))
        throw BenchFailure(QStringLiteral("%1 did not report its window painted").arg(path));
    const auto sinceStart = [&](const char *key) {
        return millisecondsBetween(
            started, BenchClock::time_point{std::chrono::nanoseconds(reported.value(key).value(0).toLongLong())});
    };
    const QByteArrayList peak = reported.value("peak_rss_kb");
    return {sinceStart("exposed"), sinceStart("pixels"), peak.value(0).toDouble() / 1024.0, peak.value(1).toDouble()};
}

void requirePrivateNamespace()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack) && interface.name() != SendingEnd
            && interface.name() != OtherEnd)
            throw BenchFailure(
                QStringLiteral("interface %1 is present: not a private network namespace").arg(interface.name()));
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

// The program's start-up path (runMainWindow, as main() calls it, aimed at
// loopback), the bare window, the bare window with one control of each kind
// and the window's form with no handlers, one right after the other, so that all meet the same state of the
// machine.
void measureStartup(Metrics &metrics, const QCommandLineParser &)
{
    QUdpSocket device;
    if (!device.bind(QHostAddress::LocalHost, 0))
        throw BenchFailure(QStringLiteral("cannot bind the device socket"));

    const StartupFigures bare = runProbe(QStringLiteral(KORVEL_BARE_WINDOW_PATH), {});
    const StartupFigures controls = runProbe(QStringLiteral(KORVEL_BARE_WINDOW_PATH), {QStringLiteral("--controls")});
    const StartupFigures formFloor = runProbe(QStringLiteral(KORVEL_FORM_FLOOR_PATH), {});
    const StartupFigures korvel = runProbe(QStringLiteral(KORVEL_STARTUP_PROBE_PATH),
                                           {QString::number(device.localPort())});
    if (!device.hasPendingDatagrams())
        throw BenchFailure(QStringLiteral("the window sent no DiscoveryRequest"));

    // Up to the first paint on the display; the ratios compare runs made one
    // right after the other.
    metrics.set(QStringLiteral("pixels_ms"), korvel.pixelsMs);
    metrics.set(QStringLiteral("bare_pixels_ms"), bare.pixelsMs);
    metrics.set(QStringLiteral("controls_pixels_ms"), controls.pixelsMs);
    metrics.set(QStringLiteral("pixels_ratio"), korvel.pixelsMs / bare.pixelsMs);
    metrics.set(QStringLiteral("controls_pixels_ratio"), controls.pixelsMs / bare.pixelsMs);
    // What the window itself adds to start-up, over Qt's own controls.
    metrics.set(QStringLiteral("pixels_ratio_to_controls"), korvel.pixelsMs / controls.pixelsMs);
    // Up to the first exposure, before anything is painted: a window that lays
    // out its texts before painting pays for it here, one that measures them
    // while painting does not.
    metrics.set(QStringLiteral("exposed_ms"), korvel.exposedMs);
    metrics.set(QStringLiteral("exposed_ratio_to_controls"), korvel.exposedMs / controls.exposedMs);
    metrics.set(QStringLiteral("peak_rss_mb"), korvel.peakRssMb);
    metrics.set(QStringLiteral("bare_peak_rss_mb"), bare.peakRssMb);
    metrics.set(QStringLiteral("peak_rss_ratio"), korvel.peakRssMb / bare.peakRssMb);
    metrics.set(QStringLiteral("controls_peak_rss_ratio"), controls.peakRssMb / bare.peakRssMb);
    // Against the window's own form with no handlers and one socket: what the program's work adds.
    metrics.set(QStringLiteral("floor_pixels_ms"), formFloor.pixelsMs);
    metrics.set(QStringLiteral("pixels_ratio_to_floor"), korvel.pixelsMs / formFloor.pixelsMs);
    metrics.set(QStringLiteral("floor_peak_rss_mb"), formFloor.peakRssMb);
    metrics.set(QStringLiteral("peak_rss_ratio_to_floor"), korvel.peakRssMb / formFloor.peakRssMb);
    metrics.set(QStringLiteral("threads"), korvel.threads);
    metrics.set(QStringLiteral("bare_threads"), bare.threads);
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
    // Each run starts as the first: no place left by an earlier one, and the user's settings untouched.
    const QTemporaryDir settings;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    admin.setProcessEnvironment(environment);
    const BenchClock::time_point started = BenchClock::now();
    admin.start(QStringLiteral(KORVEL_ADMIN_PATH), {});
    const BenchClock::time_point requested = awaitRequest(device);
    stop(admin);

    metrics.set(QStringLiteral("request_ms"), millisecondsBetween(started, requested));
}
