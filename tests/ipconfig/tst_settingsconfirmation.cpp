#include "deviceprotocol.h"
#include "korveldevice.h"
#include "loopbacklinks.h"
#include "settingsconfirmation.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <thread>

namespace {

// A device on loopback in a thread of its own, since the confirmation blocks:
// the answers to the nth DiscoveryRequest are entry n of its script, the last
// entry again for every later request.
class ScriptedDevice
{
public:
    explicit ScriptedDevice(QList<QByteArrayList> script)
    {
        std::atomic<quint16> bound = 0;
        thread = std::thread([this, script = std::move(script), &bound] {
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0);
            bound = socket.localPort();
            while (!stop) {
                if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(20))
                    continue;
                const QNetworkDatagram request = socket.receiveDatagram();
                if (request.data() != DeviceProtocol::discoveryRequest())
                    continue;
                const int index = requests++;
                for (const QByteArray &answer : script.value(index, script.constLast()))
                    socket.writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
            }
        });
        while (bound == 0)
            std::this_thread::yield();
        devicePort = bound;
    }
    ~ScriptedDevice()
    {
        stop = true;
        thread.join();
    }
    Q_DISABLE_COPY_MOVE(ScriptedDevice)

    quint16 port() const { return devicePort; }
    int requestsHeard() const { return requests; }

private:
    std::thread thread;
    std::atomic<bool> stop = false;
    std::atomic<int> requests = 0;
    quint16 devicePort = 0;
};

TKorvelDevice sentStatic()
{
    TKorvelDevice device;
    device.ID = "00a1b2";
    device.IPv4Address = "10.0.0.9";
    device.IPv4SubnetMask = "255.255.255.0";
    device.IPv4Gateway = "10.0.0.1";
    return device;
}

TKorvelDevice sentDhcp()
{
    TKorvelDevice device = sentStatic();
    device.DHCP = true;
    return device;
}

} // namespace

class TestSettingsConfirmation : public QObject
{
    Q_OBJECT

private slots:
    void confirmSettings_waitsForTheDeviceToReportWhatWasSent_data();
    void confirmSettings_waitsForTheDeviceToReportWhatWasSent();
};

using Outcome = SettingsConfirmation::Outcome;

void TestSettingsConfirmation::confirmSettings_waitsForTheDeviceToReportWhatWasSent_data()
{
    QTest::addColumn<TKorvelDevice>("sent");
    QTest::addColumn<QList<QByteArrayList>>("script");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("reportedAddress");
    QTest::addColumn<int>("requests");

    const QByteArray newSettings = "00a1b2 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab";
    const QByteArray oldSettings = "00a1b2 1 192.168.5.5 255.255.255.0 192.168.5.1 Lab";
    QTest::newRow("at once, ID in other letter case")
        << sentStatic() << QList<QByteArrayList>{{"00A1B2 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}} << Outcome::Confirmed
        << QByteArray("10.0.0.9") << 1;
    QTest::newRow("old settings once, then the new")
        << sentStatic() << QList<QByteArrayList>{{oldSettings}, {newSettings}} << Outcome::Confirmed
        << QByteArray("10.0.0.9") << 2;
    QTest::newRow("old settings, then the new in the same round")
        << sentStatic() << QList<QByteArrayList>{{oldSettings, newSettings}} << Outcome::Confirmed
        << QByteArray("10.0.0.9") << 1;
    QTest::newRow("old settings for 2 s") << sentStatic() << QList<QByteArrayList>{{oldSettings}}
                                          << Outcome::OtherSettings << QByteArray("192.168.5.5") << 4;
    QTest::newRow("the sent addresses, but under DHCP")
        << sentStatic() << QList<QByteArrayList>{{"00a1b2 1 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}}
        << Outcome::OtherSettings << QByteArray("10.0.0.9") << 4;
    QTest::newRow("another device with the sent settings")
        << sentStatic() << QList<QByteArrayList>{{"00a1b3 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}} << Outcome::NoReply
        << QByteArray() << 4;
    QTest::newRow("a reply of five tokens")
        << sentStatic() << QList<QByteArrayList>{{"00a1b2 0 10.0.0.9 255.255.255.0 10.0.0.1"}} << Outcome::NoReply
        << QByteArray() << 4;
    QTest::newRow("silent") << sentStatic() << QList<QByteArrayList>{{}} << Outcome::NoReply << QByteArray() << 4;
    QTest::newRow("DHCP, whatever address it got")
        << sentDhcp() << QList<QByteArrayList>{{"00a1b2 1 10.0.0.77 255.255.0.0 10.0.0.254 Lab"}} << Outcome::Confirmed
        << QByteArray("10.0.0.77") << 1;
    QTest::newRow("DHCP sent, static reported")
        << sentDhcp() << QList<QByteArrayList>{{newSettings}} << Outcome::OtherSettings << QByteArray("10.0.0.9") << 4;
}

void TestSettingsConfirmation::confirmSettings_waitsForTheDeviceToReportWhatWasSent()
{
    QFETCH(TKorvelDevice, sent);
    QFETCH(QList<QByteArrayList>, script);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, reportedAddress);
    QFETCH(int, requests);
    ScriptedDevice device(script);

    const SettingsConfirmation confirmation = confirmSettings(loopbackLinks(device.port()), sent);
    QCOMPARE(confirmation.outcome, outcome);
    QCOMPARE(confirmation.reported.address, reportedAddress);
    QCOMPARE(device.requestsHeard(), requests);
}

QTEST_GUILESS_MAIN(TestSettingsConfirmation)
#include "tst_settingsconfirmation.moc"
