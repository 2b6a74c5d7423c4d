#include "benchwindow.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"
#include "scenarios.h"
#include "simulatorprocess.h"
#include "unansweringlistener.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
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

// Probes of a device that reports documentation addresses go to the loopback address of the same family.
QHostAddress loopbackOf(const QHostAddress &reported)
{
    return QHostAddress(reported.protocol() == QAbstractSocket::IPv4Protocol ? QHostAddress::LocalHost
                                                                             : QHostAddress::LocalHostIPv6);
}

// The one place the benchmarks build the window's network: loopback only, and so are the web probes of
// whatever address a device reports (an empty route would probe the address itself).
DeviceNetwork loopbackNetwork(quint16 devicePort, quint16 webPort, AddressRoute webRoute = LoopbackRoute::target)
{
    return DeviceNetwork{loopbackLinkSource(devicePort), webPort, std::move(webRoute)};
}

// A TCP port that is free on 127.0.0.1 right now.
quint16 freeWebPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        throw BenchFailure(QStringLiteral("no free TCP port"));
    return server.serverPort();
}

QString deviceArgument(const QByteArray &id, const QString &name, const QString &address = QStringLiteral("127.0.0.1"))
{
    return QStringLiteral("%1,1,%2,255.255.255.0,127.0.0.1,%3").arg(QString::fromLatin1(id), address, name);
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One device for the selection figures, with its web ports, or the listeners
// that keep them from answering. It reports documentation addresses, each IPv6
// one different; the window's route leads every attempt to loopback.
class SelectedDeviceSetup
{
public:
    SelectedDeviceSetup(bool answering, int ipv6Addresses)
        : webPort(freeWebPort())
    {
        QStringList arguments{
            "--device", deviceArgument(BenchDeviceId, QStringLiteral("bench device"), QStringLiteral("192.0.2.1"))};
        QStringList addresses;
        for (int i = 0; i < ipv6Addresses; ++i)
            addresses << QStringLiteral("2001:db8::%1").arg(i + 1, 0, 16);
        arguments << "--ipv6" << QString::fromLatin1(BenchDeviceId) + u'=' + addresses.join(u',');
        const QHostAddress loopbacks[] = {QHostAddress(QHostAddress::LocalHost),
                                          QHostAddress(QHostAddress::LocalHostIPv6)};
        if (answering) {
            arguments << "--web-port" << QString::number(webPort);
            for (const QHostAddress &address : loopbacks)
                arguments << "--web" << QString::fromLatin1(BenchDeviceId) + u'=' + address.toString();
        } else {
            for (const QHostAddress &address : loopbacks) {
                hanging.push_back(std::make_unique<UnansweringListener>(address, webPort));
                if (!hanging.back()->waitUntilFull())
                    throw BenchFailure(QStringLiteral("the accept queue on %1 does not fill").arg(address.toString()));
            }
        }
        simulator = std::make_unique<SimulatorProcess>(arguments);
    }

    DeviceNetwork network() const { return loopbackNetwork(simulator->port(), webPort, loopbackOf); }

private:
    quint16 webPort;
    std::vector<std::unique_ptr<UnansweringListener>> hanging;
    std::unique_ptr<SimulatorProcess> simulator;
};

QByteArray reply(int index)
{
    return QByteArray::number(0x100000 + index, 16).toUpper() + " 1 10.0." + QByteArray::number(index / 250) + '.'
           + QByteArray::number(index % 250 + 1) + " 255.255.0.0 10.0.0.1 Bench device " + QByteArray::number(index);
}

// A window whose poll ticks the benchmark drives itself, with a device socket
// that feeds replies straight into the window's endpoint.
class DrivenWindow
{
public:
    DrivenWindow()
    {
        if (!device.bind(QHostAddress::LocalHost, 0))
            throw BenchFailure(QStringLiteral("cannot bind the device socket"));
        window = std::make_unique<BenchWindow>(loopbackNetwork(device.localPort(), freeWebPort()));
        window->show();
        if (!device.waitForReadyRead(2000))
            throw BenchFailure(QStringLiteral("the window sent no request"));
        endpointPort = quint16(device.receiveDatagram().senderPort());
        window->stopPollTimer();
    }

    // Lists replies [from, to) by ticks run back to back, in batches the
    // receive queue holds; the list lays itself out once per batch.
    void listQuickly(int from, int to)
    {
        constexpr int Batch = 200;
        for (int start = from; start < to; start += Batch) {
            const int end = std::min(to, start + Batch);
            for (int i = start; i < end; ++i)
                device.writeDatagram(reply(i), QHostAddress::LocalHost, endpointPort);
            QCoreApplication::processEvents();
            for (int i = start; i < end; ++i)
                window->tick();
            QCoreApplication::processEvents();
        }
    }

    // Main-thread milliseconds for reply index to be read, listed, laid out
    // and painted, as one tick and the event loop after it do.
    double timeOneListing(int index)
    {
        device.writeDatagram(reply(index), QHostAddress::LocalHost, endpointPort);
        QCoreApplication::processEvents();
        const BenchClock::time_point started = BenchClock::now();
        window->tick();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return millisecondsBetween(started, BenchClock::now());
    }

    BenchWindow &bench() { return *window; }

private:
    QUdpSocket device;
    std::unique_ptr<BenchWindow> window;
    quint16 endpointPort = 0;
};

QString textOfBytes(int bytes)
{
    QString text;
    while (text.size() < bytes)
        text += QStringLiteral("word ");
    text.truncate(bytes);
    return text.trimmed();
}

struct HostileFigures
{
    double listMs;
    double clickMs;
};

// One device whose name and address are as given: the list laid out and
// painted, then a click on it to the first paint after the handler. Its web
// ports are closed loopback ones, refused at once.
HostileFigures timeHostileDevice(const QString &name, const QString &address)
{
    SimulatorProcess simulator({"--device", deviceArgument(BenchDeviceId, name, address), "--ipv6",
                                QString::fromLatin1(BenchDeviceId + "=::1")});
    BenchWindow window(loopbackNetwork(simulator.port(), freeWebPort()));
    window.show();
    window.waitForListed(1, 2 * TickMs + 5000);
    std::vector<double> list;
    std::vector<double> click;
    for (int i = 0; i < 5; ++i) {
        list.push_back(window.timeListRepaint());
        click.push_back(window.timeSelection(0, SelectionLimitMs) + window.timeWindowRepaint());
        window.clickEmptySpace();
    }
    return {median(list), median(click)};
}

} // namespace

void measureSelection(Metrics &metrics, const QCommandLineParser &parser)
{
    const QString kind = parser.value(QStringLiteral("device"));
    if (kind != u"answering" && kind != u"unanswering")
        throw BenchFailure(QStringLiteral("unknown device kind %1").arg(kind));
    SelectedDeviceSetup setup(kind == u"answering", optionNumber(parser, QStringLiteral("ipv6-addresses")));
    BenchWindow window(setup.network());
    window.show();
    window.waitForListed(1, 2 * TickMs + 5000);

    metrics.set(QStringLiteral("selection_ms"), window.timeSelection(0, SelectionLimitMs));
    metrics.note(QStringLiteral("ipv4_verdict"), window.labelText("IPv4Status_ST"));
    metrics.note(QStringLiteral("ipv6_verdict"), window.labelText("IPv6Status_ST"));
}

void measureListScaling(Metrics &metrics, const QCommandLineParser &)
{
    constexpr int Samples = 41;
    DrivenWindow window;
    int listed = 0;
    double perDeviceAt100 = 0;
    for (const int count : {100, 1000, 10000}) {
        window.listQuickly(listed, count - Samples);
        std::vector<double> times;
        for (listed = count - Samples; listed < count; ++listed)
            times.push_back(window.timeOneListing(listed));
        if (window.bench().listedCount() != count)
            throw BenchFailure(QStringLiteral("%1 of %2 devices listed").arg(window.bench().listedCount()).arg(count));
        const double perDevice = median(times);
        metrics.set(QStringLiteral("per_device_ms_%1").arg(count), perDevice);
        if (count == 100)
            perDeviceAt100 = perDevice;
        else
            metrics.set(QStringLiteral("per_device_ratio_%1").arg(count), perDevice / perDeviceAt100);
    }
}

void measureHostileSizes(Metrics &metrics, const QCommandLineParser &)
{
    const HostileFigures plain = timeHostileDevice(QStringLiteral("bench device"), QStringLiteral("127.0.0.1"));
    const HostileFigures longName = timeHostileDevice(textOfBytes(60000), QStringLiteral("127.0.0.1"));
    const HostileFigures longAddress = timeHostileDevice(QStringLiteral("bench device"), QString(60000, u'9'));
    metrics.set(QStringLiteral("list_ms"), plain.listMs);
    metrics.set(QStringLiteral("click_ms"), plain.clickMs);
    metrics.set(QStringLiteral("long_name_list_ratio"), longName.listMs / plain.listMs);
    metrics.set(QStringLiteral("long_name_click_ratio"), longName.clickMs / plain.clickMs);
    metrics.set(QStringLiteral("long_address_click_ratio"), longAddress.clickMs / plain.clickMs);
}

void measureIdle(Metrics &metrics, const QCommandLineParser &parser)
{
    const int seconds = optionNumber(parser, QStringLiteral("seconds"));
    // A device that never answers: the request stays queued here, unread.
    QUdpSocket silentDevice;
    if (!silentDevice.bind(QHostAddress::LocalHost, 0))
        throw BenchFailure(QStringLiteral("cannot bind the device socket"));
    BenchWindow window(loopbackNetwork(silentDevice.localPort(), freeWebPort()));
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
    metrics.set(QStringLiteral("rss_growth_mb"), residentMegabytes() - residentBefore);
}
