/*
 * Tests how settings commands are spread over time and interfaces, first as a computed schedule
 * and then as datagrams heard by a loopback device. The schedule tests feed rows of interface
 * numbers to sendSchedule and check its bursts: three passes, each device once in each pass, no
 * link over its share of a burst, and enough pause between two copies for one device. The sending
 * test gives sendSettings three changes and a callback that counts its calls and can ask it to
 * stop, then compares what arrived with the results. Qt Test runs the function with the _data
 * suffix first and repeats the test for each row it adds.
 */
#include "devicetimings.h"
#include "korveldevice.h"
#include "loopbackdevice.h"
#include "settingssender.h"
#include "udpendpoint.h"

#include <QHash>
#include <QTest>

#include <chrono>

using std::chrono::milliseconds;

namespace {

// Device i's copies leave through the interfaces of row i.
using Links = QList<QList<int>>;

// Gives each of the devices the same row, so onLinks(3, {}) is three devices with no interface at
// all.
Links onLinks(qsizetype devices, const QList<int> &links)
{
    return Links(devices, links);
}

// Alternately on link 1 and link 2.
Links alternating(qsizetype devices)
{
    Links links;
    // Index 0 goes to link 1, so an odd number of devices puts the extra one there: 5 devices give
    // link 1 three and link 2 two.
    for (qsizetype i = 0; i < devices; ++i)
        links.append(QList<int>{i % 2 == 0 ? 1 : 2});
    return links;
}

// A change to DHCP: the three IPv4 values stay default-built, as the flag alone describes it.
SettingsChange dhcpFor(const QByteArray &id)
{
    return {id, {true, Ipv4Value{}, Ipv4Value{}, Ipv4Value{}}, {}, {}};
}

} // namespace

class TestSettingsSender : public QObject
{
    Q_OBJECT

private slots:
    void sendSchedule_carriesEveryDeviceOncePerPassWithinTheBurst_data();
    void sendSchedule_carriesEveryDeviceOncePerPassWithinTheBurst();
    void sendSchedule_ofNoDevice_isEmpty();
    void sendSettings_sendsPassAfterPass_data();
    void sendSettings_sendsPassAfterPass();
};

void TestSettingsSender::sendSchedule_carriesEveryDeviceOncePerPassWithinTheBurst_data()
{
    QTest::addColumn<Links>("links");
    QTest::addColumn<milliseconds>("pause");
    // Expected by each row as a count for one pass; the test multiplies it by the three passes.
    QTest::addColumn<int>("bursts"); // in each pass

    const milliseconds program = ProgramDeviceTimings.save.sendPause;
    const qsizetype burst = SendBurstPerLink;
    QTest::newRow("one device") << onLinks(1, {1}) << program << 1;
    QTest::newRow("50 devices") << onLinks(50, {1}) << program << 1;
    QTest::newRow("a full burst") << onLinks(burst, {1}) << program << 1;
    QTest::newRow("one more than a burst") << onLinks(burst + 1, {1}) << program << 2;
    // Integer division rounded up: bursts of 300 would give (1000 + 299) / 300 = 4, the last one
    // carrying the remaining 100.
    QTest::newRow("1,000 devices") << onLinks(1000, {1}) << program << int((1000 + burst - 1) / burst);
    // Where the pauses of a pass already add up to more than the pause, one burst's pause still ends it.
    QTest::newRow("1,000 devices, a short pause")
        << onLinks(1000, {1}) << milliseconds(1) << int((1000 + burst - 1) / burst);
    // Each link takes its own burst, so two links carry twice the devices before a pause.
    QTest::newRow("two links, alternately") << alternating(2 * burst) << program << 1;
    // Link 1 gets burst + 1 copies here and link 2 gets burst, so one overfull link is enough to
    // need a second burst.
    QTest::newRow("two links, one more than their bursts") << alternating(2 * burst + 1) << program << 2;
    // A device on both links costs each of them one copy, so the limit is reached after burst
    // devices, not after half as many.
    QTest::newRow("on both links") << onLinks(burst + 1, {1, 2}) << program << 2;
    // The alternating devices fill about half of each link's share; the burst / 2 + 1 devices on
    // both links then bring link 1 to burst + 1 copies, one too many for a single burst.
    Links mixed = alternating(burst);
    mixed.append(onLinks(burst / 2 + 1, {1, 2}));
    QTest::newRow("both links after a half-full burst each") << mixed << program << 2;
    // A device with no interface to send on costs no link anything.
    Links unreachable = onLinks(burst, {1});
    unreachable.append(onLinks(3, {}));
    QTest::newRow("devices with no interface") << unreachable << program << 1;
}

void TestSettingsSender::sendSchedule_carriesEveryDeviceOncePerPassWithinTheBurst()
{
    QFETCH(Links, links);
    QFETCH(milliseconds, pause);
    QFETCH(int, bursts);

    const QList<SendBurst> schedule = sendSchedule(links, pause);
    // Checked before anything is indexed: last() further down needs a schedule that is not empty.
    QCOMPARE(schedule.size(), 3 * bursts);
    QList<qsizetype> order;
    QList<qsizetype> expected;
    for (int pass = 0; pass < 3; ++pass) {
        for (qsizetype i = 0; i < links.size(); ++i)
            expected.append(i);
    }
    // Every pass in turn, each device once in row order: one device's copies are never in one pass.
    for (qsizetype b = 0; b < schedule.size(); ++b) {
        const SendBurst &burst = schedule[b];
        // With 2 bursts in a pass, bursts 0 and 1 belong to pass 0, 2 and 3 to pass 1, 4 and 5 to
        // pass 2.
        QCOMPARE(burst.pass, int(b / bursts));
        order.append(burst.devices);
        // Counts the copies by link, as the limit holds for each link and not for the burst as a
        // whole.
        QHash<int, int> onLink;
        for (const qsizetype i : burst.devices) {
            for (const int link : links[i])
                ++onLink[link];
        }
        for (auto it = onLink.cbegin(); it != onLink.cend(); ++it)
            QVERIFY2(
                it.value() <= SendBurstPerLink,
                qPrintable(QStringLiteral("burst %1: %2 copies out of link %3").arg(b).arg(it.value()).arg(it.key())));
        if (b + 1 < schedule.size())
            QVERIFY2(burst.pauseAfter >= SendBurstPause, qPrintable(QString::number(b)));
    }
    QCOMPARE(order, expected);
    // Nothing follows the last burst, so a pause there would only delay the return.
    QCOMPARE(schedule.last().pauseAfter, milliseconds::zero());

    // Between one device's copies, the pauses add up to at least the pause.
    QHash<qsizetype, QList<qsizetype>> burstsOf;
    for (qsizetype b = 0; b < schedule.size(); ++b) {
        for (const qsizetype i : schedule[b].devices)
            burstsOf[i].append(b);
    }
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QList<qsizetype> &at = burstsOf[i];
        // Three entries make at[0] to at[2] valid in the loop below.
        QCOMPARE(at.size(), 3);
        for (int copy = 1; copy < 3; ++copy) {
            milliseconds between{0};
            // Adds the pauses from the burst of the earlier copy up to, but not including, the
            // burst of the later one. For a single device in bursts 0, 1 and 2, the time before
            // copy 2 is the pause after burst 0.
            for (qsizetype b = at[copy - 1]; b < at[copy]; ++b)
                between += schedule[b].pauseAfter;
            QVERIFY2(between >= pause,
                     qPrintable(
                         QStringLiteral("device %1, before copy %2: %3 ms").arg(i).arg(copy + 1).arg(between.count())));
        }
    }
}

void TestSettingsSender::sendSchedule_ofNoDevice_isEmpty()
{
    QVERIFY(sendSchedule({}, ProgramDeviceTimings.save.sendPause).isEmpty());
}

void TestSettingsSender::sendSettings_sendsPassAfterPass_data()
{
    QTest::addColumn<int>("stopAt"); // the ask that says stop; 0: none does
    QTest::addColumn<QByteArrayList>("received");
    QTest::addColumn<QList<bool>>("sent");

    // The explicit length keeps the closing zero byte, which a plain literal would lose: six
    // visible characters and the zero make 7.
    const QByteArray a("0A 5 1\0", 7), b("0B 5 1\0", 7), c("0C 5 1\0", 7);
    QTest::newRow("not stopped") << 0 << QByteArrayList{a, b, c, a, b, c, a, b, c} << QList<bool>{true, true, true};
    QTest::newRow("stopped before the first copy") << 1 << QByteArrayList{} << QList<bool>{false, false, false};
    // Asks 1 and 2 let a and b out and the third says stop, so the third device has no copy and
    // counts as not sent.
    QTest::newRow("stopped in the first pass") << 3 << QByteArrayList{a, b} << QList<bool>{true, true, false};
    // Ask 4 lets a second copy of a out before ask 5 stops. One copy is enough for a device to
    // count as sent, so all three do.
    QTest::newRow("stopped in the second pass") << 5 << QByteArrayList{a, b, c, a} << QList<bool>{true, true, true};
    QTest::newRow("stopped before the last copy")
        << 9 << QByteArrayList{a, b, c, a, b, c, a, b} << QList<bool>{true, true, true};
}

// The interruption is asked before every copy, in the middle of a pass too.
void TestSettingsSender::sendSettings_sendsPassAfterPass()
{
    QFETCH(int, stopAt);
    QFETCH(QByteArrayList, received);
    QFETCH(QList<bool>, sent);
    LoopbackDevice device;
    UdpEndpoint endpoint(device.links());
    endpoint.renew();

    int asked = 0;
    const QList<SettingsSend> sends = sendSettings(endpoint, {dhcpFor("0A"), dhcpFor("0B"), dhcpFor("0C")},
                                                   milliseconds(1), [&] { return ++asked == stopAt; });
    // Three devices in three passes make 9 asks. After a stop the count must stand still: one more
    // ask would raise it past stopAt, where the callback says go on again.
    QCOMPARE(asked, stopAt > 0 ? stopAt : 9);
    QByteArrayList heard;
    // Drains the device until it is idle, so a surplus copy would show in the comparison as well
    // as a lost one.
    while (!device.idle(100))
        heard.append(device.take().data());
    QCOMPARE(heard, received);
    QCOMPARE(sends.size(), sent.size());
    for (qsizetype i = 0; i < sends.size(); ++i) {
        QCOMPARE(sends[i].sent, sent[i]);
        // A stop is not a failure: devices that were not reached report none either.
        QVERIFY(!sends[i].failure);
    }
}

QTEST_GUILESS_MAIN(TestSettingsSender)
#include "tst_settingssender.moc"
