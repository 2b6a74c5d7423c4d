/*
 * Checks that confirmSettings() tells a device that took its new settings from one that kept the
 * old ones, stayed silent or shares its ID with another host. A ScriptedDevice answers real UDP
 * discovery requests on loopback from its own thread while the test thread blocks in
 * confirmSettings(). The tables pair its scripts with the expected outcome, reported addresses,
 * senders and number of requests. The two threads share an atomic stop flag and request counter,
 * and the port is handed over before the constructor returns.
 */
#include "deviceprotocol.h"
#include "korveldevice.h"
#include "loopbacklinks.h"
#include "settingsconfirmation.h"
#include "shortdevicetimings.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <thread>

namespace {

// A device on loopback in a thread of its own, since the confirmation blocks:
// the answers to the nth DiscoveryRequest are entry n of its script, the last
// entry again for every later request. A twin's script is answered from
// 127.0.0.2, as a second device with the same ID would, twinDelayMs late.
class ScriptedDevice
{
public:
    // Returns once the socket has its port, so port() can be used right after construction. script
    // needs at least one entry, since its last one is fetched as the fallback on each request; an
    // empty twinScript means that no second host answers.
    explicit ScriptedDevice(QList<QByteArrayList> script, QList<QByteArrayList> twinScript = {}, int twinDelayMs = 0)
    {
        // A local that the thread holds by reference. The thread writes it once, and the
        // constructor waits for that write before it returns, so the reference is not used after
        // the local is gone.
        std::atomic<quint16> bound = 0;
        thread = std::thread(
            [this, script = std::move(script), twinScript = std::move(twinScript), twinDelayMs, &bound] {
                QUdpSocket socket;
                socket.setProxy(QNetworkProxy::NoProxy); // no proxy lookup thread beside this one
                socket.bind(QHostAddress::LocalHost, 0);
                QUdpSocket twin;
                twin.setProxy(QNetworkProxy::NoProxy);
                twin.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
                bound = socket.localPort();
                while (!stop) {
                    // A datagram already queued is read without waiting. Otherwise the wait ends
                    // after 20 ms, which bounds how long an idle thread can overlook the
                    // destructor's stop.
                    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(20))
                        continue;
                    const QNetworkDatagram request = socket.receiveDatagram();
                    // Other datagrams are dropped before the counter, so requestsHeard() counts
                    // discovery requests alone.
                    if (request.data() != DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}))
                        continue;
                    // The first request has index 0. With a script of two entries the third
                    // request has index 2, which is past the end, so value() falls back to entry
                    // 1.
                    const int index = requests++;
                    for (const QByteArray &answer : script.value(index, script.constLast()))
                        socket.writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
                    if (twinScript.isEmpty())
                        continue;
                    // The device's own answers are already out, so it is sent first even with a
                    // delay of 0, and bothAnswer below relies on that order. The twin uses the
                    // same index, which keeps the two scripts in step.
                    std::this_thread::sleep_for(std::chrono::milliseconds(twinDelayMs));
                    for (const QByteArray &answer : twinScript.value(index, twinScript.constLast()))
                        twin.writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
                }
            });
        while (bound == 0)
            std::this_thread::yield();
        devicePort = bound;
    }
    ~ScriptedDevice()
    {
        // Set before the join, or the loop would keep running and join() would not return.
        stop = true;
        thread.join();
    }
    // The thread's lambda holds this, so the object has to stay at its address while the thread
    // runs.
    Q_DISABLE_COPY_MOVE(ScriptedDevice)

    quint16 port() const { return devicePort; }
    int requestsHeard() const { return requests; }

private:
    // Started in the constructor body, when stop and requests, declared after it, already hold
    // their values. Started from an initializer, the loop could read them too early.
    std::thread thread;
    std::atomic<bool> stop = false;
    std::atomic<int> requests = 0;
    quint16 devicePort = 0;
};

// Rows that are not confirmed expect exactly Short.rounds requests, and the row that confirms on
// its second request needs at least two rounds.
constexpr ConfirmationTimings Short = ShortDeviceTimings.save.confirmation;
// Rounds long enough for a twin that answers 50 ms after the device, and as many as the twins' scripts have.
constexpr ConfirmationTimings TwinRounds{std::chrono::milliseconds(150), 2};

// The ID is in lower case, so a reply from 00A1B2 tests the comparison across letter case.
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

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name without that ending.
class TestSettingsConfirmation : public QObject
{
    Q_OBJECT

private slots:
    void confirmSettings_waitsForTheDeviceToReportWhatWasSent_data();
    void confirmSettings_waitsForTheDeviceToReportWhatWasSent();
    void confirmSettings_tellsTwinsApart_data();
    void confirmSettings_tellsTwinsApart();
    void confirmSettings_ofManyDevices_asksOnceForAll();
};

using Outcome = SettingsConfirmation::Outcome;

// The requests column tells when the confirmation stopped asking: after 1 when the first round
// confirms, after Short.rounds when no round does.
void TestSettingsConfirmation::confirmSettings_waitsForTheDeviceToReportWhatWasSent_data()
{
    QTest::addColumn<TKorvelDevice>("sent");
    QTest::addColumn<QList<QByteArrayList>>("script");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("reportedAddress");
    QTest::addColumn<int>("requests");

    // A reply is the ID, the DHCP flag, address, mask, gateway and one more token. This one
    // matches sentStatic(); oldSettings has the same ID but the flag 1 and other addresses.
    const QByteArray newSettings = "00a1b2 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab";
    const QByteArray oldSettings = "00a1b2 1 192.168.5.5 255.255.255.0 192.168.5.1 Lab";
    QTest::newRow("at once, ID in other letter case")
        << sentStatic() << QList<QByteArrayList>{{"00A1B2 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}} << Outcome::Confirmed
        << QByteArray("10.0.0.9") << 1;
    // Round one gets entry 0, whose old settings do not end the confirmation; round two gets entry
    // 1 and confirms, hence two requests.
    QTest::newRow("old settings once, then the new")
        << sentStatic() << QList<QByteArrayList>{{oldSettings}, {newSettings}} << Outcome::Confirmed
        << QByteArray("10.0.0.9") << 2;
    // Identical replies from one address count as one device. Differing settings from one address
    // in one round count as two, as the twin table shows.
    QTest::newRow("the new settings twice in one round, as heard on two links")
        << sentStatic() << QList<QByteArrayList>{{newSettings, newSettings}} << Outcome::Confirmed
        << QByteArray("10.0.0.9") << 1;
    QTest::newRow("old settings in every round") << sentStatic() << QList<QByteArrayList>{{oldSettings}}
                                                 << Outcome::OtherSettings << QByteArray("192.168.5.5") << Short.rounds;
    // Address, mask and gateway all match; the flag alone makes these other settings.
    QTest::newRow("the sent addresses, but under DHCP")
        << sentStatic() << QList<QByteArrayList>{{"00a1b2 1 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}}
        << Outcome::OtherSettings << QByteArray("10.0.0.9") << Short.rounds;
    // The ID ends in 3 instead of 2, so the reply is not counted at all: the outcome is NoReply
    // rather than OtherSettings, and no address is reported.
    QTest::newRow("another device with the sent settings")
        << sentStatic() << QList<QByteArrayList>{{"00a1b3 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}} << Outcome::NoReply
        << QByteArray() << Short.rounds;
    QTest::newRow("a reply of five tokens")
        << sentStatic() << QList<QByteArrayList>{{"00a1b2 0 10.0.0.9 255.255.255.0 10.0.0.1"}} << Outcome::NoReply
        << QByteArray() << Short.rounds;
    // One entry without answers rather than an empty script, because the device fetches the
    // script's last entry on each request.
    QTest::newRow("silent") << sentStatic() << QList<QByteArrayList>{{}} << Outcome::NoReply << QByteArray()
                            << Short.rounds;
    QTest::newRow("DHCP, whatever address it got")
        << sentDhcp() << QList<QByteArrayList>{{"00a1b2 1 10.0.0.77 255.255.0.0 10.0.0.254 Lab"}} << Outcome::Confirmed
        << QByteArray("10.0.0.77") << 1;
    QTest::newRow("DHCP sent, static reported") << sentDhcp() << QList<QByteArrayList>{{newSettings}}
                                                << Outcome::OtherSettings << QByteArray("10.0.0.9") << Short.rounds;
}

void TestSettingsConfirmation::confirmSettings_waitsForTheDeviceToReportWhatWasSent()
{
    QFETCH(TKorvelDevice, sent);
    QFETCH(QList<QByteArrayList>, script);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, reportedAddress);
    QFETCH(int, requests);
    ScriptedDevice device(script);

    // Blocks until the change is settled or the rounds are used up; the request counter is read
    // after that.
    const SettingsConfirmation confirmation =
        confirmSettings(loopbackLinks(device.port()), {SettingsChange::of(sent)}, Short).first();
    QCOMPARE(confirmation.outcome, outcome);
    QCOMPARE(confirmation.reported.address.text, reportedAddress);
    QCOMPARE(device.requestsHeard(), requests);
}

// senders and said run in parallel: entry n of said is the address that entry n of senders
// reported, in the order heard. Rows that expect Confirmed leave both empty.
void TestSettingsConfirmation::confirmSettings_tellsTwinsApart_data()
{
    QTest::addColumn<QList<QByteArrayList>>("script");
    QTest::addColumn<QList<QByteArrayList>>("twinScript");
    QTest::addColumn<int>("twinDelayMs");
    QTest::addColumn<bool>("twinHeardInTheSearch");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("senders"); // each's address and ID as sent; empty: confirmed
    QTest::addColumn<QByteArrayList>("said"); // the address each sender reported

    const QByteArray newSettings = "00a1b2 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab";
    const QByteArray oldSettings = "00a1b2 1 192.168.5.5 255.255.255.0 192.168.5.1 Lab";
    const QStringList bothAnswer{QStringLiteral("127.0.0.1 00a1b2"), QStringLiteral("127.0.0.2 00a1b2")};
    const QStringList oneAddress{QStringLiteral("127.0.0.1 00a1b2"), QStringLiteral("127.0.0.1 00a1b2")};
    const QByteArrayList newAndOld{"10.0.0.9", "192.168.5.5"};
    QTest::newRow("both took the settings")
        << QList<QByteArrayList>{{newSettings}} << QList<QByteArrayList>{{newSettings}} << 0 << false << Outcome::Twins
        << bothAnswer << QByteArrayList{"10.0.0.9", "10.0.0.9"};
    // A match does not outweigh a second sender: the twin reports what was sent, but the device
    // with the same ID does not, so the outcome is Twins and not Confirmed.
    QTest::newRow("the twin took them, the device did not")
        << QList<QByteArrayList>{{oldSettings}} << QList<QByteArrayList>{{newSettings}} << 0 << false << Outcome::Twins
        << bothAnswer << QByteArrayList{"192.168.5.5", "10.0.0.9"};
    // Both replies come from the device's own socket and match the sent ID, yet the spelling
    // differs, and that alone makes them two senders.
    QTest::newRow("an ID in other letter case from the same address")
        << QList<QByteArrayList>{{newSettings, "00A1B2 0 10.0.0.9 255.255.255.0 10.0.0.1 Lab"}}
        << QList<QByteArrayList>{} << 0 << false << Outcome::Twins
        << QStringList{QStringLiteral("127.0.0.1 00a1b2"), QStringLiteral("127.0.0.1 00A1B2")}
        << QByteArrayList{"10.0.0.9", "10.0.0.9"};
    QTest::newRow("old address one round, the new one the next")
        << QList<QByteArrayList>{{oldSettings}, {}} << QList<QByteArrayList>{{}, {newSettings}} << 0 << false
        << Outcome::Confirmed << QStringList() << QByteArrayList();
    // The twin's 50 ms fall within the 150 ms round, so its reply arrives before the round closes,
    // though the first reply already matched.
    QTest::newRow("a known twin late in the round is waited for")
        << QList<QByteArrayList>{{newSettings}} << QList<QByteArrayList>{{newSettings}} << 50 << true << Outcome::Twins
        << bothAnswer << QByteArrayList{"10.0.0.9", "10.0.0.9"};
    // A host that answers with the new settings at once, before the device's own late reply with its old ones:
    // the round is heard to its end, whether or not the search heard a twin.
    QTest::newRow("an unknown host with the new settings, then the device late in the round")
        << QList<QByteArrayList>{{newSettings}} << QList<QByteArrayList>{{oldSettings}} << 50 << false << Outcome::Twins
        << bothAnswer << newAndOld;
    QTest::newRow("an unknown twin with the same settings late in the round")
        << QList<QByteArrayList>{{newSettings}} << QList<QByteArrayList>{{newSettings}} << 50 << false << Outcome::Twins
        << bothAnswer << QByteArrayList{"10.0.0.9", "10.0.0.9"};
    // A device answers each request once: one address reporting two settings in one round is a second host
    // sending from it.
    QTest::newRow("one address, the new settings and the old in one round")
        << QList<QByteArrayList>{{newSettings, oldSettings}} << QList<QByteArrayList>{} << 0 << false << Outcome::Twins
        << oneAddress << newAndOld;
    // The row above with the replies swapped: said follows the order of arrival, so the old
    // address comes first.
    QTest::newRow("one address, the old settings and the new in one round")
        << QList<QByteArrayList>{{oldSettings, newSettings}} << QList<QByteArrayList>{} << 0 << false << Outcome::Twins
        << oneAddress << QByteArrayList{"192.168.5.5", "10.0.0.9"};
    // Round one confirms and settles the change, so the old settings in entry 1 cannot turn it
    // into twins.
    QTest::newRow("one address, the new settings, then the old in a later round")
        << QList<QByteArrayList>{{newSettings}, {oldSettings}} << QList<QByteArrayList>{} << 0 << false
        << Outcome::Confirmed << QStringList() << QByteArrayList();
}

void TestSettingsConfirmation::confirmSettings_tellsTwinsApart()
{
    QFETCH(QList<QByteArrayList>, script);
    QFETCH(QList<QByteArrayList>, twinScript);
    QFETCH(int, twinDelayMs);
    QFETCH(bool, twinHeardInTheSearch);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, senders);
    QFETCH(QByteArrayList, said);
    ScriptedDevice device(script, twinScript, twinDelayMs);
    TKorvelDevice sent = sentStatic();
    sent.interfaces = {loopbackInterface()};
    if (twinHeardInTheSearch)
        sent.twins = {{"00a1b2", QHostAddress(QStringLiteral("127.0.0.2")), loopbackInterface(), {}}};

    const SettingsConfirmation confirmation =
        confirmSettings(loopbackLinks(device.port()), {SettingsChange::of(sent)}, TwinRounds).first();
    QCOMPARE(confirmation.outcome, outcome);
    if (outcome == Outcome::Twins) {
        QCOMPARE(confirmation.senders.size(), 2);
        QStringList heard;
        // The ID is compared as it was sent, letter case included, which is what separates 00a1b2
        // from 00A1B2.
        for (const DeviceTwin &sender : confirmation.senders)
            heard.append(sender.source.toString() + u' ' + QString::fromLatin1(sender.id));
        QCOMPARE(heard, senders);
        QByteArrayList reported;
        for (const Ipv4Settings &one : confirmation.said)
            reported.append(one.address.text);
        QCOMPARE(reported, said);
    }
}

// The three devices answer from one source address, so different IDs there must not count as
// twins. The first is missing from the second entry and has to stay confirmed all the same.
void TestSettingsConfirmation::confirmSettings_ofManyDevices_asksOnceForAll()
{
    // One device plays three: the first confirms at once, the second one round late, the third never.
    ScriptedDevice device({{"0a 0 10.0.0.9 255.255.255.0 10.0.0.1 A", "0b 1 10.0.0.8 255.255.255.0 10.0.0.1 B",
                            "0c 1 10.0.0.7 255.255.255.0 10.0.0.1 C"},
                           {"0b 0 10.0.0.9 255.255.255.0 10.0.0.1 B", "0c 1 10.0.0.7 255.255.255.0 10.0.0.1 C"}});
    // Three copies of one change that differ in the ID alone. The first is sent as 0A and answered
    // as 0a, so the match across letter case is tested here too.
    QList<SettingsChange> sent(3, SettingsChange::of(sentStatic()));
    sent[0].id = "0A";
    sent[1].id = "0b";
    sent[2].id = "0c";
    QList<qsizetype> settledOrder;
    const QList<SettingsConfirmation> confirmations = confirmSettings(
        loopbackLinks(device.port()), sent, Short,
        [&](qsizetype index, const SettingsConfirmation &) { settledOrder.append(index); });

    QCOMPARE(confirmations.size(), 3);
    QCOMPARE(confirmations[0].outcome, Outcome::Confirmed);
    QCOMPARE(confirmations[1].outcome, Outcome::Confirmed);
    QCOMPARE(confirmations[2].outcome, Outcome::OtherSettings);
    // Each index is told once, when its change settles: 0 in the first round, 1 in the second, 2
    // without a confirmation.
    QCOMPARE(settledOrder, QList<qsizetype>({0, 1, 2}));
    QCOMPARE(device.requestsHeard(), Short.rounds); // one request a round for all three
}

// Gives the test a QCoreApplication without a GUI. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestSettingsConfirmation)
#include "tst_settingsconfirmation.moc"
