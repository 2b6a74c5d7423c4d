// The window with its real destination, 255.255.255.255 port 8001, out of the
// namespace's links, and web port 80, against simulated devices in their own
// namespaces. Runs only in the
// program's namespace of a private test network (run-window-test.sh); each
// CTest case runs one test function in a network of its own.
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "namespacedevice.h"
#include "shortsearchtimings.h"
#include "testnetwork.h"
#include "windowcontrols.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace WindowControls;

namespace {

const QByteArray ProgramIPv4 = "10.77.0.1";

// ip (iproute2) with the arguments, in this namespace: what it printed, when it finished with status 0.
std::optional<QByteArray> runIp(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished(5000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        qWarning("ip %s failed: %s", qPrintable(arguments.join(u' ')), ip.readAllStandardError().constData());
        return std::nullopt;
    }
    return ip.readAllStandardOutput();
}

// Whether an interface of this namespace holds a link-local address that duplicate address detection has passed.
bool ownLinkLocalReady(const QString &interface)
{
    const std::optional<QByteArray> shown = runIp(
        {"-6", "-o", "addr", "show", "dev", interface, "scope", "link", "-tentative"});
    return shown && shown->contains("fe80::");
}
const QString Mask = QStringLiteral("255.255.255.0");

QString deviceId(int index)
{
    return QStringLiteral("0b%1").arg(index + 1, 2, 16, QLatin1Char('0'));
}

QString deviceName(int index)
{
    return QStringLiteral("Room %1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// "ID,DHCP,ADDRESS,MASK,GATEWAY,NAME" for korvel-sim, with the device's real address.
QString deviceArgument(const TestNetwork::Device &device, int index, bool dhcp = false,
                       const QString &gateway = QString::fromLatin1(ProgramIPv4))
{
    return QStringList{deviceId(index), dhcp ? "1" : "0", device.ipv4, Mask, gateway, deviceName(index)}.join(
        QLatin1Char(','));
}

QByteArray staticCommand(const QString &id, const QString &address, const QString &gateway)
{
    return (id + " 5 0 " + address + ' ' + Mask + ' ' + gateway).toLatin1() + '\0';
}

// The IPv4 commands among what a device received.
QByteArrayList commands(const QByteArrayList &payloads)
{
    QByteArrayList found;
    for (const QByteArray &payload : payloads) {
        if (payload.contains(" 5 "))
            found << payload;
    }
    return found;
}

} // namespace

class TestWindowOnTestNetwork : public QObject
{
    Q_OBJECT

public:
    explicit TestWindowOnTestNetwork(TestNetwork network)
        : network(std::move(network))
    {
    }

private slots:
    void cleanup();

    void start_broadcastsTheFourByteRequestToEveryDevice();
    void everyDevice_isListedOnceInArrivalOrder();
    void selection_showsDetailsAndWebVerdicts_data();
    void selection_showsDetailsAndWebVerdicts();
    void ipv6Query_reachesEveryDeviceAndTheDevicesOwnReplyIsUsed();
    void ipv6Reply_ofAnotherHost_isNotShown();
    void linkLocalOnlyDevice_isProbedOnItsInterfaceAndLinkedWithIt();
    void deviceReportingTheWorkstationsAddresses_isNotProbed();
    void save_reachesTheAddressedDeviceOnly_data();
    void save_reachesTheAddressedDeviceOnly();
    void save_reportsSendsTheSystemRefuses();
    void exportedList_editedAndSetFrom_reachesEveryDevice_data();
    void exportedList_editedAndSetFrom_reachesEveryDevice();

    // On the workstation network of run-window-test.sh.
    void search_leavesThroughEveryLinkHandedIn_data();
    void search_leavesThroughEveryLinkHandedIn();
    void linkChosenInTheWindow_takesTheSearchAlone();
    void save_reachesADeviceOnEachLink();
    void deviceOutsideTheSubnet_isListedConfiguredAndConfirmed();
    void devicesSharingAnAddress_areConfiguredEachAlone();
    void deviceIgnoringTheCommand_getsTheWarning();
    // On the crowded workstation network.
    void misfitDevice_isBroughtIntoReachBySuggestAndSave();

private:
    // One simulator per entry, device i in namespace i; blocks until all listen.
    void startDevices(const QList<QStringList> &arguments);
    // One simulator in the namespace of device place; blocks until it listens.
    NamespaceDevice *startDeviceAt(int place, const QStringList &arguments);
    void startWindow(const QStringList &links = {});
    // Static settings typed into the editor of the shown device, then Save.
    void saveStatic(const QString &address, const QString &gateway);
    void waitForListed(int count);
    void clickDevice(const QString &caption);
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    QString text(const char *label) const { return window->findChild<QLabel *>(label)->text(); }
    QColor colour(const char *label) const
    {
        return window->findChild<QLabel *>(label)->palette().color(QPalette::WindowText);
    }
    QStringList captions() const;

    const TestNetwork network;
    std::vector<std::unique_ptr<NamespaceDevice>> devices;
    std::unique_ptr<TMain_Dlg> window;
    QList<QUrl> opened;
    // What the window's export asks for as its file; empty cancels.
    QString exportFile;
};

void TestWindowOnTestNetwork::cleanup()
{
    window.reset();
    devices.clear();
    opened.clear();
    exportFile.clear();
}

void TestWindowOnTestNetwork::startDevices(const QList<QStringList> &arguments)
{
    QVERIFY2(arguments.size() <= network.devices.size(), "the test network has too few devices");
    for (qsizetype i = 0; i < arguments.size(); ++i)
        devices.push_back(std::make_unique<NamespaceDevice>(network.devices[i], arguments[i]));
    for (qsizetype i = 0; i < arguments.size(); ++i)
        QVERIFY2(devices[size_t(i)]->waitUntilListening(), qPrintable(network.devices[i].netns));
}

NamespaceDevice *TestWindowOnTestNetwork::startDeviceAt(int place, const QStringList &arguments)
{
    if (place >= network.devices.size())
        qFatal("the test network has no device %d", place + 1);
    devices.push_back(std::make_unique<NamespaceDevice>(network.devices[place], arguments));
    if (!devices.back()->waitUntilListening())
        qFatal("the device in %s did not start", qPrintable(network.devices[place].netns));
    return devices.back().get();
}

void TestWindowOnTestNetwork::saveStatic(const QString &address, const QString &gateway)
{
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPNo_RB"), Qt::LeftButton);
    // Pasted whole: typed piece by piece, partial texts would be normalised on the way.
    window->findChild<QLineEdit *>("IPv4Address_ED")->setText(address);
    window->findChild<QLineEdit *>("IPv4SubnetMask_ED")->setText(Mask);
    window->findChild<QLineEdit *>("IPv4Gateway_ED")->setText(gateway);
    auto *save = window->findChild<QPushButton *>("IPv4Save_BTN");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
}

void TestWindowOnTestNetwork::startWindow(const QStringList &links)
{
    // The program's own destination and web port, out of this namespace's links, and its waits on devices: the
    // devices' delays and the links' address resolution are set within them.
    window = std::make_unique<TMain_Dlg>(
        DeviceNetwork{[this, links] { return network.deviceLinks(links); }}, ShortSearchTimings, ProgramDeviceTimings,
        [this](const QUrl &url) {
            opened << url;
            return true;
        },
        [this](QWidget *) { return exportFile; });
    window->show();
}

void TestWindowOnTestNetwork::waitForListed(int count)
{
    // One entry per tick.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), count, ticksMs(count) + 5000);
}

void TestWindowOnTestNetwork::clickDevice(const QString &caption)
{
    const QList<QListWidgetItem *> items = list()->findItems(caption, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(items.first()).center());
    QCoreApplication::processEvents(); // runs the click handler, which returns when done
}

QStringList TestWindowOnTestNetwork::captions() const
{
    QStringList texts;
    for (int row = 0; row < list()->count(); ++row)
        texts << list()->item(row)->text();
    return texts;
}

void TestWindowOnTestNetwork::start_broadcastsTheFourByteRequestToEveryDevice()
{
    QList<QStringList> arguments;
    for (int i = 0; i < network.devices.size(); ++i)
        arguments << QStringList{"--device", deviceArgument(network.devices[i], i)};
    startDevices(arguments);
    startWindow();
    waitForListed(int(devices.size()));

    for (const auto &device : devices)
        QTRY_VERIFY_WITH_TIMEOUT(!device->received().isEmpty(), 3000);
    // One datagram, heard by all: the same sender everywhere.
    const QByteArray sender = devices.front()->received().value(0).sender;
    QVERIFY2(sender.startsWith(ProgramIPv4 + ':'), sender.constData());
    for (const auto &device : devices) {
        const QList<NamespaceDevice::Datagram> received = device->received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].payload.toHex(' '), QByteArray("30 20 31 20"));
        QCOMPARE(received[0].sender, sender);
    }
}

void TestWindowOnTestNetwork::everyDevice_isListedOnceInArrivalOrder()
{
    // The devices answer in the reverse of their start order, 40 ms apart, so
    // the order of arrival is known and not that of the namespaces. The first
    // device answers twice, the second time with its ID in another case.
    const int count = int(network.devices.size());
    QList<QStringList> arguments;
    QStringList arrivalOrder;
    for (int i = 0; i < count; ++i) {
        arguments << QStringList{"--device", deviceArgument(network.devices[i], i), "--reply-delay",
                                 QString::number((count - 1 - i) * 40)};
        arrivalOrder.prepend(deviceName(i));
    }
    arguments[0] << "--raw-reply"
                 << QString::fromLatin1(QByteArray(deviceId(0).toUpper().toLatin1() + " 1 10.77.0.99 " + Mask.toLatin1()
                                                   + " 10.77.0.1 copy")
                                            .toHex());
    startDevices(arguments);

    QElapsedTimer sinceShown;
    startWindow();
    sinceShown.start();
    waitForListed(count);
    qInfo("%d devices listed %.1f s after the window was shown", count, double(sinceShown.elapsed()) / 1000);

    QTest::qWait(ticksMs(5)); // more ticks: the duplicate is read and ignored
    QCOMPARE(captions(), arrivalOrder);
}

void TestWindowOnTestNetwork::selection_showsDetailsAndWebVerdicts_data()
{
    QTest::addColumn<bool>("webInterface");
    QTest::newRow("device with web listeners") << true;
    QTest::newRow("device without web listeners") << false;
}

void TestWindowOnTestNetwork::selection_showsDetailsAndWebVerdicts()
{
    QFETCH(bool, webInterface);
    QVERIFY(network.devices.size() >= 2);
    const TestNetwork::Device &place = network.devices[1];
    QStringList arguments{"--device", deviceArgument(place, 1, true), "--ipv6", deviceId(1) + '=' + place.ipv6};
    if (webInterface)
        arguments << "--web" << deviceId(1) + '=' + place.ipv4 << "--web" << deviceId(1) + '=' + place.ipv6;
    // The other device listens on its addresses: only the selected one may be probed.
    const TestNetwork::Device &other = network.devices[0];
    startDevices({{"--device", deviceArgument(other, 0), "--web", deviceId(0) + '=' + other.ipv4, "--web",
                   deviceId(0) + '=' + other.ipv6},
                  arguments});
    startWindow();
    waitForListed(2);
    clickDevice(deviceName(1));

    QCOMPARE(text("Serial_ST"), QStringLiteral("1000B02"));
    QCOMPARE(text("Name_ST"), deviceName(1));
    QCOMPARE(text("IPv4DHCP_ST"), QStringLiteral("YES"));
    QCOMPARE(text("IPv4Address_ST"), place.ipv4);
    QCOMPARE(text("IPv4SubnetMask_ST"), Mask);
    QCOMPARE(text("IPv4Gateway_ST"), QString::fromLatin1(ProgramIPv4));
    QCOMPARE(text("IPv6Address1_ST"), place.ipv6);
    QCOMPARE(text("IPv6Address2_ST"), QString());
    QVERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    if (webInterface) {
        QCOMPARE(text("IPv4Status_ST"), QStringLiteral("Web access via IPv4 possible"));
        QCOMPARE(colour("IPv4Status_ST"), Green);
        QCOMPARE(text("IPv4WebLink_ST"), "http://" + place.ipv4);
        QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
        QCOMPARE(colour("IPv6Status_ST"), Green);
        QCOMPARE(text("IPv6WebLink_ST"), "http://[" + place.ipv6 + ']');
        QTRY_COMPARE_WITH_TIMEOUT(devices[1]->webConnections(),
                                  QByteArrayList({place.ipv4.toLatin1() + ":80", '[' + place.ipv6.toLatin1() + "]:80"}),
                                  3000);

        QTest::mouseClick(window->findChild<QLabel *>("IPv6WebLink_ST"), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl("http://[" + place.ipv6 + ']')});
    } else {
        QCOMPARE(text("IPv4Status_ST"), QStringLiteral("IPv4 unavailable or invalid configuration"));
        QCOMPARE(colour("IPv4Status_ST"), Red);
        QCOMPARE(text("IPv4WebLink_ST"), QString());
        QCOMPARE(text("IPv6Status_ST"), QStringLiteral("IPv6 unavailable or invalid configuration"));
        QCOMPARE(colour("IPv6Status_ST"), Red);
        QCOMPARE(text("IPv6WebLink_ST"), QString());
    }
    QCOMPARE(devices[0]->webConnections(), QByteArrayList());
}

void TestWindowOnTestNetwork::ipv6Query_reachesEveryDeviceAndTheDevicesOwnReplyIsUsed()
{
    // The first two devices share one ID, so both answer the query. The second answers the search
    // later, so the record is the first's, and the query at once, before the first's reply 100 ms
    // later: it is another source, and skipped. The third has another ID and answers the search last.
    QVERIFY(network.devices.size() >= 3);
    const TestNetwork::Device &first = network.devices[0];
    const TestNetwork::Device &twin = network.devices[1];
    const QString id = deviceId(0);
    startDevices({{"--device", deviceArgument(first, 0), "--ipv6", id + '=' + first.ipv6, "--ipv6-delay", id + "=100",
                   "--web", id + '=' + first.ipv6},
                  {"--device", deviceArgument(twin, 0), "--reply-delay", "100", "--ipv6",
                   id + '=' + twin.ipv6 + ",fd77::99", "--web", id + '=' + twin.ipv6},
                  {"--device", deviceArgument(network.devices[2], 2), "--reply-delay", "200", "--ipv6",
                   deviceId(2) + '=' + network.devices[2].ipv6}});
    startWindow();
    waitForListed(2);
    clickDevice(deviceName(0));

    for (const auto &device : devices) {
        QTRY_COMPARE_WITH_TIMEOUT(device->received().size(), 2, 3000);
        QCOMPARE(device->received()[1].payload, id.toLatin1() + " 6 IPv6");
    }
    QCOMPARE(devices[0]->received()[1].sender, devices[2]->received()[1].sender);
    QTRY_COMPARE_WITH_TIMEOUT(devices[1]->datagramsSent(), 2, 3000);
    QCOMPARE(devices[2]->datagramsSent(), 1); // its discovery reply only

    QCOMPARE(text("IPv6Address1_ST"), first.ipv6);
    QCOMPARE(text("IPv6Address2_ST"), QString());
    QCOMPARE(text("IPv6WebLink_ST"), "http://[" + first.ipv6 + ']');
    QCOMPARE(devices[1]->webConnections(), QByteArrayList());

    // The twin's search reply is kept on the record, not listed.
    QTest::qWait(ticksMs(5));
    QCOMPARE(captions(), QStringList({deviceName(0), deviceName(2)}));
}

void TestWindowOnTestNetwork::ipv6Reply_ofAnotherHost_isNotShown()
{
    // The second host answers every IPv6Query at once, naming an address where it listens; the device
    // answers 100 ms later, inside the wait.
    QVERIFY(network.devices.size() >= 2);
    const TestNetwork::Device &place = network.devices[0];
    const TestNetwork::Device &other = network.devices[1];
    const QString id = deviceId(0);
    startDevices(
        {{"--device", deviceArgument(place, 0), "--ipv6", id + '=' + place.ipv6, "--ipv6-delay", id + "=100", "--web",
          id + '=' + place.ipv6},
         {"--device", deviceArgument(other, 1), "--ipv6-any", other.ipv6, "--web", deviceId(1) + '=' + other.ipv6}});
    startWindow();
    waitForListed(2);
    clickDevice(deviceName(0));

    QTRY_COMPARE_WITH_TIMEOUT(devices[1]->datagramsSent(), 2, 3000); // its discovery and IPv6 replies
    QCOMPARE(text("IPv6Address1_ST"), place.ipv6);
    QCOMPARE(text("IPv6Address2_ST"), QString());
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    QCOMPARE(text("IPv6WebLink_ST"), "http://[" + place.ipv6 + ']');
    QCOMPARE(devices[1]->webConnections(), QByteArrayList());
    QTest::mouseClick(window->findChild<QLabel *>("IPv6WebLink_ST"), Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl("http://[" + place.ipv6 + ']')});
}

void TestWindowOnTestNetwork::linkLocalOnlyDevice_isProbedOnItsInterfaceAndLinkedWithIt()
{
    // The device holds no IPv6 address but a link-local one, which it reports and listens on.
    const TestNetwork::Device &place = network.devices[0];
    const QString linkLocal = QStringLiteral("fe80::77:11");
    for (const QStringList &change : {QStringList{"del", place.ipv6 + "/64", "dev", network.link},
                                      QStringList{"add", linkLocal + "/64", "dev", network.link, "nodad"}}) {
        QVERIFY(runIp(QStringList{"-n", place.netns, "-6", "addr"} + change));
    }
    // The workstation answers from its own link-local address, which it can use once the system has
    // checked that no other host holds it.
    QTRY_VERIFY_WITH_TIMEOUT(ownLinkLocalReady(network.link), 10000);
    const QString id = deviceId(0);
    startDevices({{"--device", deviceArgument(place, 0), "--ipv6", id + '=' + linkLocal, "--web",
                   id + '=' + linkLocal + '%' + network.link}});
    startWindow();
    waitForListed(1);
    clickDevice(deviceName(0));

    QCOMPARE(text("IPv6Address1_ST"), linkLocal);
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    QCOMPARE(colour("IPv6Status_ST"), Green);
    const QString link = "http://[" + linkLocal + '%' + network.link + "]/";
    QCOMPARE(text("IPv6WebLink_ST"), link);
    QTRY_COMPARE_WITH_TIMEOUT(devices[0]->webConnections(),
                              QByteArrayList{'[' + (linkLocal + '%' + network.link).toLatin1() + "]:80"}, 3000);

    auto *label = window->findChild<QLabel *>("IPv6WebLink_ST");
    QVERIFY2(label->toolTip().contains("copies it to the clipboard"), qPrintable(label->toolTip()));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), link);
    QCOMPARE(opened, QList<QUrl>());
}

void TestWindowOnTestNetwork::deviceReportingTheWorkstationsAddresses_isNotProbed()
{
    QTRY_VERIFY_WITH_TIMEOUT(ownLinkLocalReady(network.link), 10000);
    QHostAddress linkLocal;
    for (const QNetworkAddressEntry &entry : QNetworkInterface::interfaceFromName(network.link).addressEntries()) {
        if (entry.ip().isLinkLocal())
            linkLocal = entry.ip();
    }
    QVERIFY(!linkLocal.isNull());
    QHostAddress reported = linkLocal;
    reported.setScopeId({});
    // The workstation's own web port, on both addresses the device reports: what a probe of them would reach.
    QTcpServer ownIPv4;
    QTcpServer ownLinkLocal;
    QVERIFY2(ownIPv4.listen(QHostAddress(QString::fromLatin1(ProgramIPv4)), 80), qPrintable(ownIPv4.errorString()));
    QVERIFY2(ownLinkLocal.listen(linkLocal, 80), qPrintable(ownLinkLocal.errorString()));

    const QString id = deviceId(0);
    const QString workstation = QString::fromLatin1(ProgramIPv4);
    startDevices({{"--device", QStringList{id, "0", workstation, Mask, workstation, deviceName(0)}.join(u','), "--ipv6",
                   id + '=' + reported.toString()}});
    startWindow();
    waitForListed(1);
    clickDevice(deviceName(0));

    QCOMPARE(text("IPv6Address1_ST"), reported.toString());
    QCOMPARE(text("IPv4Status_ST"),
             QStringLiteral("Web access via IPv4 not tested: the device reports this workstation's own address"));
    QCOMPARE(colour("IPv4Status_ST"), Red);
    QCOMPARE(text("IPv4WebLink_ST"), QString());
    QCOMPARE(text("IPv6Status_ST"),
             QStringLiteral("Web access via IPv6 not tested: the device reports this workstation's own address"));
    QCOMPARE(colour("IPv6Status_ST"), Red);
    QCOMPARE(text("IPv6WebLink_ST"), QString());
    // The label is narrower than the sentence.
    QCOMPARE(window->findChild<QLabel *>("IPv4Status_ST")->toolTip(), text("IPv4Status_ST"));
    // The probes are over when the click returns: a connection to either port would be queued by now.
    for (QTcpServer *server : {&ownIPv4, &ownLinkLocal}) {
        QVERIFY(!server->waitForNewConnection(0));
        QVERIFY(!server->hasPendingConnections());
    }

    // Both ports do accept.
    for (QTcpServer *server : {&ownIPv4, &ownLinkLocal}) {
        QTcpSocket client;
        client.connectToHost(server->serverAddress(), 80);
        QVERIFY2(client.waitForConnected(3000), qPrintable(client.errorString()));
        QVERIFY(server->waitForNewConnection(3000) || server->hasPendingConnections());
    }
}

void TestWindowOnTestNetwork::save_reachesTheAddressedDeviceOnly_data()
{
    QTest::addColumn<bool>("answersIPv6Query");
    // Commands go by broadcast whatever was read last: every device hears them.
    QTest::newRow("device that answered the IPv6 query") << true;
    QTest::newRow("device that did not answer") << false;
}

void TestWindowOnTestNetwork::save_reachesTheAddressedDeviceOnly()
{
    QFETCH(bool, answersIPv6Query);
    QVERIFY(network.devices.size() >= 3);
    const QString id = deviceId(1);
    const QString newAddress = QStringLiteral("10.77.0.112");
    QList<QStringList> arguments;
    for (int i = 0; i < 3; ++i)
        arguments << QStringList{"--device", deviceArgument(network.devices[i], i, i == 1)};
    if (answersIPv6Query)
        arguments[1] << "--ipv6" << id + '=' + network.devices[1].ipv6;
    startDevices(arguments);
    startWindow();
    waitForListed(3);
    clickDevice(deviceName(1));

    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPNo_RB"), Qt::LeftButton);
    // Pasted whole: typed piece by piece, partial texts would be normalised on the way.
    window->findChild<QLineEdit *>("IPv4Address_ED")->setText(newAddress);
    window->findChild<QLineEdit *>("IPv4SubnetMask_ED")->setText(QStringLiteral("255.255.0.0"));
    window->findChild<QLineEdit *>("IPv4Gateway_ED")->setText(QStringLiteral("10.77.0.254"));
    // So far each device heard the search and the broadcast IPv6 query.
    constexpr qsizetype before = 2;
    for (const auto &device : devices)
        QTRY_COMPARE_WITH_TIMEOUT(device->received().size(), before, 3000);

    MessageBoxWatcher boxes;
    auto *save = window->findChild<QPushButton *>("IPv4Save_BTN");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, QStringLiteral("The new IP settings have been saved successfully."));

    const QByteArray command = id.toLatin1() + " 5 0 " + newAddress.toLatin1() + " 255.255.0.0 10.77.0.254" + '\0';
    const QByteArrayList threeTimes{command, command, command};
    QTRY_COMPARE_WITH_TIMEOUT(commands(devices[1]->payloadsReceived().mid(before)), threeTimes, 3000);
    QTRY_COMPARE(devices[1]->applied(),
                 QByteArrayList(3, id.toLatin1() + " static 10.77.0.112 255.255.0.0 10.77.0.254"));
    QTest::qWait(300); // time for any stray copy to arrive
    for (size_t other : {size_t(0), size_t(2)}) {
        QCOMPARE(commands(devices[other]->payloadsReceived().mid(before)), threeTimes);
        QCOMPARE(devices[other]->applied(), QByteArrayList());
    }

    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    waitForListed(3);
    clickDevice(deviceName(1));
    QCOMPARE(text("IPv4Address_ST"), newAddress);
    QCOMPARE(text("IPv4SubnetMask_ST"), QStringLiteral("255.255.0.0"));
    QCOMPARE(text("IPv4Gateway_ST"), QStringLiteral("10.77.0.254"));
    QCOMPARE(text("IPv4DHCP_ST"), QStringLiteral("NO"));
}

void TestWindowOnTestNetwork::save_reportsSendsTheSystemRefuses()
{
    QVERIFY(network.devices.size() >= 1);
    const TestNetwork::Device &place = network.devices[0];
    startDevices({{"--device", deviceArgument(place, 0), "--ipv6", deviceId(0) + '=' + place.ipv6}});
    startWindow();
    waitForListed(1);
    clickDevice(deviceName(0));
    QTRY_COMPARE_WITH_TIMEOUT(devices[0]->datagramsSent(), 2, 3000);

    // Without its link the program's namespace has no route to the device.
    QVERIFY(runIp({"link", "set", "dev", network.link, "down"}));

    MessageBoxWatcher boxes;
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    qInfo("The window says: %s", qPrintable(boxes.seen[0].text));
    // The system's reason, not Qt's.
    QCOMPARE(boxes.seen[0].text,
             "The new IP settings could not be sent: " + QString::fromLocal8Bit(std::strerror(ENETUNREACH)));
    QCOMPARE(devices[0]->received().size(), 2);
}

void TestWindowOnTestNetwork::exportedList_editedAndSetFrom_reachesEveryDevice_data()
{
    QTest::addColumn<QByteArray>("idAsEdited"); // device 3's ID as the edited file holds it

    QTest::newRow("as exported") << QByteArray("00B003");
    QTest::newRow("leading zeros dropped by a spreadsheet") << QByteArray("B003");
}

void TestWindowOnTestNetwork::exportedList_editedAndSetFrom_reachesEveryDevice()
{
    QFETCH(QByteArray, idAsEdited);
    // An administrator's backup and restore: the window's export, two rows edited in a text
    // editor, handed to korvelctl. The last name needs quoting; the devices answer in order.
    QVERIFY(network.devices.size() >= 4);
    const QByteArrayList ids{"00B001", "00B002", "00B003", "00B004"};
    const QByteArrayList names{"Reception", "Server room", "Warehouse gate", "Hall, \"north\""};
    QList<QStringList> arguments;
    for (int i = 0; i < 4; ++i) {
        const QString device = QString::fromLatin1(ids[i] + ",0," + network.devices[i].ipv4.toLatin1() + ','
                                                   + Mask.toLatin1() + ',' + ProgramIPv4 + ',' + names[i]);
        arguments << QStringList{"--device", device, "--reply-delay", QString::number(i * 100)};
    }
    startDevices(arguments);
    // A row as written: the simulator's serial number is 1000000 above the ID; the quoted name as in RFC 4180.
    const auto row = [&](int i, const char *dhcp, const QByteArray &address) {
        const QByteArray name = i == 3 ? QByteArray("\"Hall, \"\"north\"\"\"") : names[i];
        return "1" + ids[i] + ',' + ids[i] + ',' + name + ',' + dhcp + ',' + address + ',' + Mask.toLatin1() + ','
               + ProgramIPv4 + ',' + network.link.toLatin1() + ",1,," + network.macAddressOf(network.devices[i])
               + ",\r\n";
    };
    const QByteArray header = "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor\r\n";
    const auto address = [&](int i) { return network.devices[i].ipv4.toLatin1(); };

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    exportFile = directory.filePath(QStringLiteral("devices.csv"));
    startWindow();
    waitForListed(4);
    MessageBoxWatcher boxes;
    window->findChild<QAction *>("ExportList_ACT")->trigger();
    QCOMPARE(boxes.seen.size(), 0);
    QFile file(exportFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    file.close();
    QCOMPARE(exported, header + row(0, "0", address(0)) + row(1, "0", address(1)) + row(2, "0", address(2))
                           + row(3, "0", address(3)));

    // Device 3 moves to another address, device 4 to DHCP; the rest stays as the window wrote it.
    QByteArray edited = exported;
    edited.replace(",Warehouse gate,0," + address(2) + ',', ",Warehouse gate,0,10.77.0.43,");
    edited.replace("\"\"north\"\"\",0,", "\"\"north\"\"\",1,");
    QCOMPARE(edited, header + row(0, "0", address(0)) + row(1, "0", address(1)) + row(2, "0", "10.77.0.43")
                         + row(3, "1", address(3)));
    // The row names the device, whatever zeros it lost; the commands carry the ID the device reported.
    edited.replace("100B003,00B003,", "100B003," + idAsEdited + ',');
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(edited), edited.size());
    file.close();

    // Started from here, korvelctl is in this namespace too, and searches the links it finds in it.
    QProcess korvelctl;
    // --resend: the unedited rows, which the devices report already, go out too.
    korvelctl.start(QStringLiteral(KORVELCTL_PATH), {"set", "--from", exportFile, "--resend"});
    QVERIFY(korvelctl.waitForStarted(5000));
    // Waited for with the event loop running, so the window and the devices' logs go on.
    QTRY_VERIFY_WITH_TIMEOUT(korvelctl.state() == QProcess::NotRunning, 60000);
    const QByteArray out = korvelctl.readAllStandardOutput();
    const QByteArray err = korvelctl.readAllStandardError();
    qInfo("korvelctl set --from said:\n%s%s", out.constData(), err.constData());
    QCOMPARE(korvelctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(korvelctl.exitCode(), 0);
    const QByteArray settings = " 255.255.255.0 " + ProgramIPv4;
    QCOMPARE(out, "[1/4] 00B001: confirmed static " + address(0) + settings + "\n[2/4] 00B002: confirmed static "
                      + address(1) + settings + "\n[3/4] " + idAsEdited + ": confirmed static 10.77.0.43" + settings
                      + "\n[4/4] 00B004: confirmed DHCP\n4 devices: 4 confirmed, 0 not confirmed, 0 not found, 0 not "
                        "sent\n");
    QCOMPARE(err, QByteArray());

    // The unedited rows are sent again as they stand.
    QTRY_COMPARE(devices[0]->applied(), QByteArrayList(3, ids[0] + " static " + address(0) + settings));
    QTRY_COMPARE(devices[1]->applied(), QByteArrayList(3, ids[1] + " static " + address(1) + settings));
    QTRY_COMPARE(devices[2]->applied(), QByteArrayList(3, ids[2] + " static 10.77.0.43" + settings));
    QTRY_COMPARE(devices[3]->applied(), QByteArrayList(3, ids[3] + " dhcp"));
    const QByteArrayList received = commands(devices[2]->payloadsReceived());
    QCOMPARE(received.count(staticCommand("00B003", "10.77.0.43", QString::fromLatin1(ProgramIPv4))), 3);
    QVERIFY(std::none_of(received.begin(), received.end(),
                         [](const QByteArray &command) { return command.startsWith("B003 "); }));

    // The window, searching again, shows what the file restored.
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    waitForListed(4);
    clickDevice(QStringLiteral("Warehouse gate"));
    QCOMPARE(text("IPv4Address_ST"), QStringLiteral("10.77.0.43"));
    QCOMPARE(text("IPv4DHCP_ST"), QStringLiteral("NO"));
    clickDevice(QStringLiteral("Hall, \"north\""));
    QCOMPARE(text("IPv4DHCP_ST"), QStringLiteral("YES"));
    QCOMPARE(boxes.seen.size(), 0);
}

void TestWindowOnTestNetwork::search_leavesThroughEveryLinkHandedIn_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("both links") << QStringList{"kvl0", "kvl1"} << QStringList{deviceName(0), deviceName(1)};
    // Not the default route's link: a broadcast without a chosen interface would take that one.
    QTest::newRow("the second link alone") << QStringList{"kvl1"} << QStringList{deviceName(1)};
}

void TestWindowOnTestNetwork::search_leavesThroughEveryLinkHandedIn()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, listed);
    // The second device answers first, so the order of the list is known.
    NamespaceDevice *first = startDeviceAt(0,
                                           {"--device", deviceArgument(network.devices[0], 0), "--reply-delay", "300"});
    NamespaceDevice *second = startDeviceAt(1, {"--device", deviceArgument(network.devices[1], 1)});
    startWindow(links);
    waitForListed(int(listed.size()));
    QTest::qWait(ticksMs(5)); // more ticks: nothing else comes
    QStringList expected = listed;
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(captions(), expected);

    // Each copy leaves through its own link: its source is the workstation's
    // address there, and no device hears the copy of the other link.
    const QList<NamespaceDevice::Datagram> onSecond = second->received();
    QCOMPARE(onSecond.size(), 1);
    QCOMPARE(onSecond[0].payload, QByteArray("0 1 "));
    QVERIFY2(onSecond[0].sender.startsWith("10.78.0.1:"), onSecond[0].sender.constData());
    const QList<NamespaceDevice::Datagram> onFirst = first->received();
    if (!links.contains("kvl0")) {
        QCOMPARE(onFirst.size(), 0);
        return;
    }
    QCOMPARE(onFirst.size(), 1);
    QCOMPARE(onFirst[0].payload, QByteArray("0 1 "));
    QVERIFY2(onFirst[0].sender.startsWith(ProgramIPv4 + ':'), onFirst[0].sender.constData());
    // One endpoint sent both.
    QCOMPARE(onFirst[0].sender.mid(onFirst[0].sender.indexOf(':')),
             onSecond[0].sender.mid(onSecond[0].sender.indexOf(':')));
}

// The chooser offers the links handed in, each with the workstation's address there; the one chosen takes the next
// search alone.
void TestWindowOnTestNetwork::linkChosenInTheWindow_takesTheSearchAlone()
{
    NamespaceDevice *first = startDeviceAt(0, {"--device", deviceArgument(network.devices[0], 0)});
    NamespaceDevice *second = startDeviceAt(1, {"--device", deviceArgument(network.devices[1], 1)});
    startWindow();
    waitForListed(2);
    auto *chooser = window->findChild<QComboBox *>("Links_CB");
    QCOMPARE(chooser->count(), 3);
    QCOMPARE(chooser->itemText(2), QStringLiteral("kvl1 (10.78.0.1)"));

    chooser->activated(2);
    waitForListed(1);
    QTest::qWait(ticksMs(5)); // more ticks: nothing else comes
    QCOMPARE(captions(), QStringList{deviceName(1)});
    QCOMPARE(first->received().size(), 1);
    QCOMPARE(second->received().size(), 2);
}

void TestWindowOnTestNetwork::save_reachesADeviceOnEachLink()
{
    NamespaceDevice *first = startDeviceAt(0, {"--device", deviceArgument(network.devices[0], 0)});
    NamespaceDevice *second = startDeviceAt(1, {"--device", deviceArgument(network.devices[1], 1, false, "10.78.0.1")});
    startWindow();
    waitForListed(2);

    MessageBoxWatcher boxes;
    clickDevice(deviceName(1));
    saveStatic("10.78.0.120", "10.78.0.1");
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, QStringLiteral("The new IP settings have been saved successfully."));
    clickDevice(deviceName(0));
    saveStatic("10.77.0.110", "10.77.0.254");
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen[1].text, QStringLiteral("The new IP settings have been saved successfully."));

    // The devices' logs reach the test a little after what they log.
    QTRY_COMPARE(second->applied(),
                 QByteArrayList(3, deviceId(1).toLatin1() + " static 10.78.0.120 255.255.255.0 10.78.0.1"));
    QTRY_COMPARE(first->applied(),
                 QByteArrayList(3, deviceId(0).toLatin1() + " static 10.77.0.110 255.255.255.0 10.77.0.254"));
    // Each command left through the link its device answered on only: the other link never carried it.
    QTRY_COMPARE(commands(second->payloadsReceived()),
                 QByteArrayList(3, staticCommand(deviceId(1), "10.78.0.120", "10.78.0.1")));
    QTRY_COMPARE(commands(first->payloadsReceived()),
                 QByteArrayList(3, staticCommand(deviceId(0), "10.77.0.110", "10.77.0.254")));
}

void TestWindowOnTestNetwork::deviceOutsideTheSubnet_isListedConfiguredAndConfirmed()
{
    // Sent to its own address, a datagram would go to the router and be dropped.
    const TestNetwork::Device &place = network.devices[2];
    const QString id = deviceId(2);
    NamespaceDevice *device = startDeviceAt(
        2, {"--device", deviceArgument(place, 2, false, "192.168.5.1"), "--ipv6", id + '=' + place.ipv6});
    startWindow();
    waitForListed(1);
    clickDevice(deviceName(2));
    QCOMPARE(text("IPv4Address_ST"), place.ipv4);
    QCOMPARE(text("IPv6Address1_ST"), place.ipv6);

    MessageBoxWatcher boxes;
    saveStatic("10.77.0.55", "10.77.0.254");
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    QCOMPARE(boxes.seen[0].text, QStringLiteral("The new IP settings have been saved successfully."));
    QTRY_COMPARE(device->applied(), QByteArrayList(3, id.toLatin1() + " static 10.77.0.55 255.255.255.0 10.77.0.254"));
}

void TestWindowOnTestNetwork::devicesSharingAnAddress_areConfiguredEachAlone()
{
    QCOMPARE(network.devices[3].ipv4, network.devices[4].ipv4);
    NamespaceDevice *one = startDeviceAt(3, {"--device", deviceArgument(network.devices[3], 3)});
    NamespaceDevice *other = startDeviceAt(4,
                                           {"--device", deviceArgument(network.devices[4], 4), "--reply-delay", "200"});
    startWindow();
    waitForListed(2);
    QCOMPARE(captions(), QStringList({deviceName(3), deviceName(4)}));

    MessageBoxWatcher boxes;
    clickDevice(deviceName(3));
    saveStatic("10.77.0.51", "10.77.0.254");
    QTRY_COMPARE(one->applied(),
                 QByteArrayList(3, deviceId(3).toLatin1() + " static 10.77.0.51 255.255.255.0 10.77.0.254"));
    QCOMPARE(other->applied(), QByteArrayList());
    clickDevice(deviceName(4));
    saveStatic("10.77.0.52", "10.77.0.254");
    QTRY_COMPARE(other->applied(),
                 QByteArrayList(3, deviceId(4).toLatin1() + " static 10.77.0.52 255.255.255.0 10.77.0.254"));
    QCOMPARE(one->applied().size(), 3);

    QCOMPARE(boxes.seen.size(), 2);
    for (const MessageBoxWatcher::Seen &seen : std::as_const(boxes.seen))
        QCOMPARE(seen.text, QStringLiteral("The new IP settings have been saved successfully."));
}

void TestWindowOnTestNetwork::deviceIgnoringTheCommand_getsTheWarning()
{
    const TestNetwork::Device &place = network.devices[0];
    NamespaceDevice *device = startDeviceAt(0,
                                            {"--device", deviceArgument(place, 0), "--ignore-commands", deviceId(0)});
    startWindow();
    waitForListed(1);
    clickDevice(deviceName(0));

    MessageBoxWatcher boxes;
    saveStatic("10.77.0.111", "10.77.0.254");
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].text,
             QStringLiteral("The new IP settings were sent (static address 10.77.0.111, subnet mask 255.255.255.0, "
                            "gateway 10.77.0.254), but the device still reports static address %1, subnet mask "
                            "255.255.255.0, gateway 10.77.0.1.")
                 .arg(place.ipv4));
    QTRY_COMPARE(commands(device->payloadsReceived()).size(), 3);
    QCOMPARE(device->applied(), QByteArrayList());
}

void TestWindowOnTestNetwork::misfitDevice_isBroughtIntoReachBySuggestAndSave()
{
    // A factory address outside 10.77.0.0/24; its web interface answers on whatever address it holds.
    const TestNetwork::Device &place = network.devices[2];
    const QString id = deviceId(2);
    NamespaceDevice *device = startDeviceAt(
        2, {"--device", deviceArgument(place, 2, false, "192.168.5.1"), "--web", id + "=0.0.0.0"});
    startWindow({network.link});
    waitForListed(1);
    clickDevice(deviceName(2));
    QCOMPARE(colour("IPv4Status_ST"), Red);

    auto *suggest = window->findChild<QPushButton *>("IPv4Suggest_BTN");
    QVERIFY(suggest->isEnabled());
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QElapsedTimer took;
    took.start();
    QTest::mouseClick(suggest, Qt::LeftButton);
    std::printf("suggestion took %lld ms\n", took.elapsed());
    // .254 is the gateway, .253 and .252 answer ARP.
    QCOMPARE(window->findChild<QLineEdit *>("IPv4Address_ED")->text(), QStringLiteral("10.77.0.251"));
    QCOMPARE(window->findChild<QLineEdit *>("IPv4SubnetMask_ED")->text(), Mask);
    QCOMPARE(window->findChild<QLineEdit *>("IPv4Gateway_ED")->text(), QStringLiteral("10.77.0.254"));
    QVERIFY(window->findChild<QRadioButton *>("IPv4DHCPNo_RB")->isChecked());
    QVERIFY(text("IPv4Suggestion_ST").startsWith(QStringLiteral("Filled in 10.77.0.251/24 with gateway 10.77.0.254")));
    QCOMPARE(device->applied(), QByteArrayList());

    MessageBoxWatcher boxes;
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, QStringLiteral("The new IP settings have been saved successfully."));
    QTRY_COMPARE(device->applied(), QByteArrayList(3, id.toLatin1() + " static 10.77.0.251 255.255.255.0 10.77.0.254"));

    // The device now holds the address it applied, as a real one would.
    QVERIFY(runIp({"-n", place.netns, "addr", "add", "10.77.0.251/24", "dev", network.link}));
    clickDevice(deviceName(2));
    QCOMPARE(text("IPv4Address_ST"), QStringLiteral("10.77.0.251"));
    QCOMPARE(colour("IPv4Status_ST"), Green);
    QTRY_VERIFY(device->webConnections().contains("0.0.0.0:80"));
}

int main(int argc, char *argv[])
{
    // Checked first: not even the application object is made elsewhere.
    auto network = TestNetwork::here();
    if (const auto *reason = std::get_if<QString>(&network)) {
        std::printf("SKIP: %s; the window may broadcast only there\n", qPrintable(*reason));
        return 77;
    }
    QApplication app(argc, argv);
    TestWindowOnTestNetwork test(std::get<TestNetwork>(std::move(network)));
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2ewindow.moc"
