#include "benchwindow.h"
#include "loopbacklinks.h"
#include "scenarios.h"
#include "simulatorchild.h"
#include "unansweringlistener.h"

#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int TickMs = 500;
constexpr int SelectionLimitMs = 120000;
const QByteArray BenchDeviceId("0A1B2C");

// A TCP port that is free on 127.0.0.1 and, where there is one, on ::1 right now.
quint16 freeWebPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::Any, 0) && !server.listen(QHostAddress::AnyIPv4, 0))
        throw BenchFailure(QStringLiteral("no free TCP port"));
    return server.serverPort();
}

bool hasIPv6Loopback()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHostIPv6, 0);
}

// A device with DHCP on, so that Save sends the DhcpCommand. Its address is a documentation one, which
// the window probes like any device's; the route leads the attempts to loopback.
QString deviceArgument(const QByteArray &id, const QString &name)
{
    return QStringLiteral("%1,1,192.0.2.1,255.255.255.0,192.0.2.254,%2").arg(QString::fromLatin1(id), name);
}

QHostAddress loopbackOf(const QHostAddress &reported)
{
    return QHostAddress(reported.protocol() == QAbstractSocket::IPv4Protocol ? QHostAddress::LocalHost
                                                                             : QHostAddress::LocalHostIPv6);
}

double kilobytesToMegabytes(long kilobytes)
{
    return double(kilobytes) / 1024.0;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return double(fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double cpuMilliseconds(const rusage &usage)
{
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One device for the selection and Save figures, with its web ports and the
// listeners that keep them from answering.
class SelectedDeviceSetup
{
public:
    SelectedDeviceSetup(const QString &kind, int ipv6Addresses)
        : webPort(freeWebPort())
    {
        QStringList arguments{"--device", deviceArgument(BenchDeviceId, QStringLiteral("bench device"))};
        const bool ipv6 = hasIPv6Loopback();
        QStringList addresses;
        for (int i = 0; i < ipv6Addresses && ipv6; ++i)
            addresses << QStringLiteral("2001:db8::%1").arg(i + 1, 0, 16);

        if (kind == u"answering") {
            arguments << "--web-port" << QString::number(webPort) << "--web" << QString::fromLatin1(BenchDeviceId + "=127.0.0.1");
            if (ipv6)
                arguments << "--web" << QString::fromLatin1(BenchDeviceId + "=::1");
            arguments << "--ipv6" << QString::fromLatin1(BenchDeviceId) + u'=' + addresses.join(u',');
        } else if (kind == u"unanswering") {
            hanging.push_back(std::make_unique<UnansweringListener>(QHostAddress::LocalHost, webPort));
            if (ipv6)
                hanging.push_back(std::make_unique<UnansweringListener>(QHostAddress::LocalHostIPv6, webPort));
            arguments << "--ipv6" << QString::fromLatin1(BenchDeviceId) + u'=' + addresses.join(u',');
        } else if (kind != u"silent") {
            throw BenchFailure(QStringLiteral("unknown device kind %1").arg(kind));
        }
        simulator = std::make_unique<SimulatorChild>(arguments);
    }

    DeviceNetwork network() const { return {loopbackLinks(simulator->port()), webPort, loopbackOf}; }
    SimulatorChild &device() { return *simulator; }

private:
    quint16 webPort;
    std::vector<std::unique_ptr<UnansweringListener>> hanging;
    std::unique_ptr<SimulatorChild> simulator;
};

} // namespace

void measureDiscovery(Metrics &metrics, const QCommandLineParser &parser)
{
    const int devices = optionNumber(parser, QStringLiteral("devices"));
    if (devices < 1)
        throw BenchFailure(QStringLiteral("--devices must be at least 1"));
    QStringList arguments;
    for (int i = 0; i < devices; ++i)
        arguments << "--device" << deviceArgument(QByteArray::number(0xA00000 + i, 16).toUpper(), QStringLiteral("bench device %1").arg(i));
    SimulatorChild simulator(arguments);

    BenchWindow window({loopbackLinks(simulator.port()), freeWebPort()});
    const BenchClock::time_point requested = window.show();
    const BenchClock::time_point first = window.waitForListed(1, 2 * TickMs + 5000);
    const BenchClock::time_point last = window.waitForListed(devices, 2 * TickMs * devices + 5000);

    const double total = millisecondsBetween(requested, last);
    metrics.set(QStringLiteral("first_ms"), millisecondsBetween(requested, first));
    metrics.set(QStringLiteral("total_ms"), total);
    metrics.set(QStringLiteral("per_device_ms"), total / devices);
}

void measureSelection(Metrics &metrics, const QCommandLineParser &parser)
{
    SelectedDeviceSetup setup(parser.value(QStringLiteral("device")), optionNumber(parser, QStringLiteral("ipv6-addresses")));
    BenchWindow window(setup.network());
    window.show();
    window.waitForListed(1, 2 * TickMs + 5000);

    metrics.set(QStringLiteral("selection_ms"), window.timeSelection(0, SelectionLimitMs));
    metrics.note(QStringLiteral("ipv4_verdict"), window.labelText("IPv4Status_ST"));
    metrics.note(QStringLiteral("ipv6_verdict"), window.labelText("IPv6Status_ST"));
}

void measureSave(Metrics &metrics, const QCommandLineParser &)
{
    SelectedDeviceSetup setup(QStringLiteral("answering"), 1);
    BenchWindow window(setup.network());
    window.show();
    window.waitForListed(1, 2 * TickMs + 5000);
    window.timeSelection(0, SelectionLimitMs);

    metrics.set(QStringLiteral("save_ms"), window.timeSave(QStringLiteral("The new IP settings have been saved successfully.")));
    // Checks that the three DhcpCommand datagrams went out to the device.
    runEventLoopUntil([&] { return setup.device().linesStartingWith("applied ").size() >= 3; }, 2000);
    metrics.set(QStringLiteral("commands_applied"), double(setup.device().linesStartingWith("applied ").size()));
}

void measureListRepaint(Metrics &metrics, const QCommandLineParser &parser)
{
    const int nameBytes = std::max(1, optionNumber(parser, QStringLiteral("name-bytes")));
    QString name;
    while (name.size() < nameBytes)
        name += QStringLiteral("word ");
    name.truncate(nameBytes);
    SimulatorChild simulator({"--device", deviceArgument(BenchDeviceId, name.trimmed())});
    BenchWindow window({loopbackLinks(simulator.port()), freeWebPort()});
    window.show();
    window.waitForListed(1, 2 * TickMs + 5000);

    constexpr int Repetitions = 5;
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i)
        times.push_back(window.timeListRepaint());
    std::sort(times.begin(), times.end());
    metrics.set(QStringLiteral("repaint_ms"), times[Repetitions / 2]);
}

void measureIdle(Metrics &metrics, const QCommandLineParser &parser)
{
    const int seconds = optionNumber(parser, QStringLiteral("seconds"));
    // A device that never answers: the request stays queued here, unread.
    QUdpSocket silentDevice;
    if (!silentDevice.bind(QHostAddress::LocalHost, 0))
        throw BenchFailure(QStringLiteral("cannot bind the device socket"));
    BenchWindow window({loopbackLinks(silentDevice.localPort()), freeWebPort()});
    window.show();
    runEventLoopUntil([] { return false; }, 1000);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double residentBefore = residentMegabytes();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    const double cpu = cpuMilliseconds(after) - cpuMilliseconds(before);
    metrics.set(QStringLiteral("cpu_ms"), cpu);
    metrics.set(QStringLiteral("cpu_percent"), seconds > 0 ? cpu / (seconds * 10.0) : 0);
    metrics.set(QStringLiteral("peak_rss_mb"), kilobytesToMegabytes(after.ru_maxrss));
    metrics.set(QStringLiteral("rss_growth_mb"), residentMegabytes() - residentBefore);
    metrics.set(QStringLiteral("voluntary_switches"), double(after.ru_nvcsw - before.ru_nvcsw));
}
