/*
 * Checks the way a settings change takes to a device: the command's bytes, the reason to ask the
 * user before sending, and saveSettings(), which sends the command three times and then asks the
 * device what it reports. The first two are tested on plain values. The save tests run against a
 * simulator process or bare loopback links, and call renew() on the UdpEndpoint before they save.
 * What the simulator received, and when, is then compared with the outcome. The last two tests
 * stop a save before the sends and during the confirmation.
 */
#include "cutoffvalues.h"
#include "deviceprotocol.h"
#include "korveldevice.h"
#include "loopbacklinks.h"
#include "settingssave.h"
#include "settingssender.h"
#include "shortdevicetimings.h"
#include "simulatorprocess.h"
#include "udpendpoint.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// The defaults leave the three values empty, which is enough for a DHCP change, whose command
// carries none of them.
TKorvelDevice change(const char *id, bool dhcp, const char *address = "", const char *mask = "",
                     const char *gateway = "")
{
    TKorvelDevice device;
    device.ID = id;
    device.DHCP = dhcp;
    device.IPv4Address = address;
    device.IPv4SubnetMask = mask;
    device.IPv4Gateway = gateway;
    return device;
}

// Builds the expected bytes by hand rather than with ipv4SettingsCommand(), so that an error there
// cannot hide in the expectation. A DHCP change for 0A becomes 0A 5 1, a static one 0A 5 0 and its
// three values.
QByteArray commandBytes(const TKorvelDevice &sent)
{
    const QByteArray text = sent.DHCP ? sent.ID + " 5 1"
                                      : sent.ID + " 5 0 " + sent.IPv4Address + ' ' + sent.IPv4SubnetMask + ' '
                                            + sent.IPv4Gateway;
    // The terminating NUL is part of the datagram, so it is appended as a byte of the array.
    return text + '\0';
}

// A table column of its own: Qt's table would want an order on the variant.
struct Asked
{
    std::optional<AskReason> reason; // none: nothing to ask
};

// The change a device reads out of a command, as the simulator's codec parses it; none for another request.
std::optional<SettingsChange> commandRead(const QByteArray &bytes)
{
    // A parse that fails and a request that is no command both leave command null. Otherwise it
    // points into request, which therefore has to outlive it.
    const std::optional<DeviceProtocol::Request> request = DeviceProtocol::parseRequest(bytes);
    const auto *command = request ? std::get_if<DeviceProtocol::Command>(&*request) : nullptr;
    if (!command)
        return std::nullopt;
    // The DHCP command has no values to read, so they come back empty, and the round trip compares
    // them for static changes only.
    if (const auto *dhcp = std::get_if<DeviceProtocol::DhcpCommand>(command))
        return SettingsChange{dhcp->id, {true, Ipv4Value{}, Ipv4Value{}, Ipv4Value{}}, {}, {}};
    // std::get throws on another alternative, so whatever is not the DHCP command is taken to be
    // the static one here.
    const auto &settings = std::get<DeviceProtocol::StaticIPv4Command>(*command);
    return SettingsChange{settings.id, {false, settings.address, settings.subnetMask, settings.gateway}, {}, {}};
}

} // namespace

// Lets the codec table hold a SettingsChange in a column and QFETCH read it back. The macro
// belongs at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(SettingsChange)

class TestSettingsSave : public QObject
{
    Q_OBJECT

private slots:
    void settingsCommand_roundTripsThroughTheCodec_data();
    void settingsCommand_roundTripsThroughTheCodec();
    void reasonToAsk_namesWhatWouldCutTheDeviceOff_data();
    void reasonToAsk_namesWhatWouldCutTheDeviceOff();
    void saveSettings_sendsThriceAndReportsWhatTheDeviceSays_data();
    void saveSettings_sendsThriceAndReportsWhatTheDeviceSays();
    void saveSettings_thatCannotSend_givesTheReason_data();
    void saveSettings_thatCannotSend_givesTheReason();
    void saveSettings_stoppedBeforeTheSends_sendsNothing();
    void saveSettings_stoppedInTheConfirmation_saysHowFarEachGot();
};

using Result = SaveOutcome::Result;

void TestSettingsSave::settingsCommand_roundTripsThroughTheCodec_data()
{
    QTest::addColumn<SettingsChange>("change");
    QTest::addColumn<QByteArray>("bytes");
    const auto changeTo = [](const char *id, Ipv4Settings settings) { return SettingsChange{id, settings, {}, {}}; };

    QTest::newRow("static") << changeTo("0A", {false, "10.77.0.5", "255.255.255.0", "10.77.0.1"})
                            << QByteArray("0A 5 0 10.77.0.5 255.255.255.0 10.77.0.1\0", 41);
    // Under DHCP the values are the device's report and stay home.
    QTest::newRow("DHCP") << changeTo("00a1b2", {true, "10.77.0.5", "255.255.255.0", "10.77.0.1"})
                          << QByteArray("00a1b2 5 1\0", 11);
    // Values go out as typed, without being rewritten: 010 stays 010 in the bytes and in what is
    // read back.
    QTest::newRow("leading zeros as typed")
        << changeTo("0A", {false, "010.077.000.005", "255.255.255.000", "010.077.000.001"})
        << QByteArray("0A 5 0 010.077.000.005 255.255.255.000 010.077.000.001\0", 55);
    // Building the command checks nothing; an octet of 256 or a word passes unchanged. Finding
    // such values is left to reasonToAsk().
    QTest::newRow("texts that are no dotted quads") << changeTo("0A", {false, "10.77.0.256", "255.0.255.0", "router"})
                                                    << QByteArray("0A 5 0 10.77.0.256 255.0.255.0 router\0", 38);
    // The gateway contains a space, the separator of the command, so the round trip holds only if
    // the parser keeps both halves in one value.
    QTest::newRow("hostile bytes") << changeTo("0A", {false, "10.77.0.\xC3\xA9", "\x7F", "'10.77 0.1'"})
                                   << QByteArray("0A 5 0 10.77.0.\xC3\xA9 \x7F '10.77 0.1'\0", 32);
}

void TestSettingsSave::settingsCommand_roundTripsThroughTheCodec()
{
    QFETCH(SettingsChange, change);
    QFETCH(QByteArray, bytes);

    QCOMPARE(ipv4SettingsCommand(change), bytes);
    const std::optional<SettingsChange> read = commandRead(bytes);
    // Ends the test when nothing was parsed, before read is dereferenced below.
    QVERIFY(read);
    QCOMPARE(read->id, change.id);
    QCOMPARE(read->settings.dhcp, change.settings.dhcp);
    if (!change.settings.dhcp) {
        QCOMPARE(read->settings.address, change.settings.address);
        QCOMPARE(read->settings.subnetMask, change.settings.subnetMask);
        QCOMPARE(read->settings.gateway, change.settings.gateway);
    }
}

// There are two kinds of reason: InvalidValue for a text that cannot be used as that field, and a
// CutOff for a usable value that would leave the device unreachable. An empty Asked means that
// nothing needs asking.
void TestSettingsSave::reasonToAsk_namesWhatWouldCutTheDeviceOff_data()
{
    QTest::addColumn<TKorvelDevice>("change");
    QTest::addColumn<Asked>("reason");
    using Field = CutOff::Field;
    using Fault = CutOff::Fault;
    const auto invalid = [](InvalidValue::Field field, const char *text) { return Asked{InvalidValue{field, text}}; };

    QTest::newRow("sound") << change("0A", false, "10.77.0.5", "255.255.255.0", "10.77.0.1") << Asked{};
    QTest::newRow("no gateway") << change("0A", false, "10.77.0.5", "255.255.255.0", "0.0.0.0") << Asked{};
    // The same address and mask give a reason in the static rows below; under DHCP they are not
    // sent and so not checked.
    QTest::newRow("DHCP, whatever the record holds") << change("0A", true, "127.0.0.1", "255.255.255.1", "") << Asked{};
    QTest::newRow("broadcast address of the subnet")
        << change("0A", false, "10.77.0.255", "255.255.255.0", "10.77.0.1")
        << Asked{cut(Field::Address, "10.77.0.255", Fault::BroadcastOfSubnet, "10.77.0.0", 24)};
    QTest::newRow("loopback") << change("0A", false, "127.0.0.1", "255.0.0.0", "127.0.0.2")
                              << Asked{cut(Field::Address, "127.0.0.1", Fault::Loopback)};
    QTest::newRow("gateway outside") << change("0A", false, "10.77.0.5", "255.255.255.0", "10.78.0.1")
                                     << Asked(cut(Field::Gateway, "10.78.0.1", Fault::OutsideSubnet, "10.77.0.0", 24));
    QTest::newRow("no address at all") << change("0A", false, "", "255.255.255.0", "10.77.0.1")
                                       << invalid(InvalidValue::Field::Address, "");
    // A mask must be ones followed by zeros; here the last octet sets its lowest bit after seven
    // zeros.
    QTest::newRow("a mask the editor refuses") << change("0A", false, "10.77.0.5", "255.255.255.1", "10.77.0.1")
                                               << invalid(InvalidValue::Field::SubnetMask, "255.255.255.1");
    QTest::newRow("a gateway that is no address") << change("0A", false, "10.77.0.5", "255.255.255.0", "router")
                                                  << invalid(InvalidValue::Field::Gateway, "router");
}

void TestSettingsSave::reasonToAsk_namesWhatWouldCutTheDeviceOff()
{
    QFETCH(TKorvelDevice, change);
    QFETCH(Asked, reason);

    QCOMPARE(reasonToAsk(change.ipv4Settings()), reason.reason);
}

// Each row starts a simulator with its own options, saves one change to it and gives the outcome
// together with the settings the last reply should hold.
void TestSettingsSave::saveSettings_sendsThriceAndReportsWhatTheDeviceSays_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<TKorvelDevice>("sent");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QByteArray>("reported"); // the latest reply's DHCP flag, address, mask and gateway

    const QStringList device{"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,Lab"};
    // The ID is sent as 0a to a device called 0A, so both the command and the confirmation have to
    // match across letter case.
    const TKorvelDevice toStatic = change("0a", false, "192.0.2.50", "255.255.255.0", "192.0.2.1");
    QTest::newRow("static, confirmed") << device << toStatic << Result::Confirmed
                                       << QByteArray("0 192.0.2.50 255.255.255.0 192.0.2.1");
    // The device starts out static and keeps its values when it switches, so the flag is the one
    // thing that changes in the report.
    QTest::newRow("DHCP, confirmed") << QStringList{"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Lab"}
                                     << change("0A", true) << Result::Confirmed
                                     << QByteArray("1 192.0.2.5 255.255.255.0 192.0.2.1");
    // The first reply still holds the old settings, so this row is confirmed only if the
    // confirmation asks again.
    QTest::newRow("applied one reply late, confirmed")
        << device + QStringList{"--apply-late", "0A"} << toStatic << Result::Confirmed
        << QByteArray("0 192.0.2.50 255.255.255.0 192.0.2.1");
    QTest::newRow("ignored, other settings")
        << device + QStringList{"--ignore-commands", "0A"} << toStatic << Result::OtherSettings
        << QByteArray("1 192.0.2.5 255.255.255.0 192.0.2.1");
    // The simulator runs but has no device 0B, so nothing it answers counts as a reply and the
    // reported settings stay empty.
    QTest::newRow("nobody with that ID, no reply") << device << change("0B", true) << Result::NoReply << QByteArray();
}

void TestSettingsSave::saveSettings_sendsThriceAndReportsWhatTheDeviceSays()
{
    QFETCH(QStringList, simulator);
    QFETCH(TKorvelDevice, sent);
    QFETCH(Result, result);
    QFETCH(QByteArray, reported);
    SimulatorProcess devices(simulator);
    UdpEndpoint endpoint(devices.links());
    endpoint.renew();

    // The program's pause between the copies, to see it kept; the short confirmation.
    const SaveTimings timings{ProgramDeviceTimings.save.sendPause, ShortDeviceTimings.save.confirmation};
    const SaveOutcome outcome = saveSettings(endpoint, SettingsChange::of(sent), timings);
    QCOMPARE(outcome.result, result);
    QVERIFY(outcome.refusal.systemReason.isEmpty());
    QVERIFY(outcome.senders.isEmpty());
    const Ipv4Settings &latest = outcome.reported;
    // Brings the reply into the form of the table's column. An empty address means that nobody
    // answered, and gives an empty text instead of a lone flag and separators.
    const QByteArray heard = latest.address.text.isEmpty()
                                 ? QByteArray()
                                 : QByteArrayList{latest.dhcp ? "1" : "0", latest.address.text, latest.subnetMask.text,
                                                  latest.gateway.text}
                                       .join(' ');
    QCOMPARE(heard, reported);
    // Who said it: a device that took a new address answers from that one. The simulator has one.
    QCOMPARE(outcome.source, reported.isEmpty() ? QHostAddress() : QHostAddress(QHostAddress::LocalHost));

    // The three commands come first, then the confirmation's requests from a socket of its own.
    const QByteArrayList received = devices.received();
    // Three commands and at least one request. Checked first, because the lines below index the
    // first three entries.
    QVERIFY2(received.size() >= 4, qPrintable(QString::number(received.size())));
    QCOMPARE(received.mid(0, 3), QByteArrayList(3, commandBytes(sent)));
    // Counted over everything received, so that a fourth copy among the confirmation's requests
    // would fail too.
    QCOMPARE(received.count(commandBytes(sent)), 3);
    QVERIFY(received.mid(3).contains(QByteArray("0 1 ")));
    // Timed where the simulator reads them, which a busy machine may delay by a scheduling slice; without
    // the pauses the sends come well under a millisecond apart.
    const QList<qint64> at = devices.receivedAtMs();
    // Three fifths of the pause, so a pause of 100 ms would have to show gaps of at least 60.
    // Multiplying first matters, since 3 / 5 alone is 0 in integers.
    const qint64 leastGap = timings.sendPause.count() * 3 / 5;
    QVERIFY2(at[1] - at[0] >= leastGap, qPrintable(QString::number(at[1] - at[0])));
    QVERIFY2(at[2] - at[1] >= leastGap, qPrintable(QString::number(at[2] - at[1])));
}

void TestSettingsSave::saveSettings_thatCannotSend_givesTheReason_data()
{
    QTest::addColumn<bool>("withInterface");
    QTest::addColumn<SendFailure>("refusal");
    // The system refuses datagrams to port 0, in its own words rather than Qt's.
    QTest::newRow("refused by the system")
        << true << SendFailure{SendFailure::Kind::Refused, QString::fromLocal8Bit(std::strerror(EINVAL))};
    // The links have no interface in this row, so the save must say so rather than pass on the
    // system's refusal of port 0.
    QTest::newRow("no interface to send on") << false << SendFailure{SendFailure::Kind::NoInterface, {}};
}

void TestSettingsSave::saveSettings_thatCannotSend_givesTheReason()
{
    QFETCH(bool, withInterface);
    QFETCH(SendFailure, refusal);
    DeviceLinks links = loopbackLinks(0);
    if (!withInterface)
        links.interfaces.clear();
    UdpEndpoint endpoint(links);
    endpoint.renew();

    const SaveOutcome outcome = saveSettings(endpoint, SettingsChange::of(change("0A", true)), ShortDeviceTimings.save);
    QCOMPARE(outcome.result, Result::Refused);
    QCOMPARE(outcome.refusal, refusal);
    // A refused save has no reply to report, so the settings stay empty.
    QCOMPARE(outcome.reported.address.text, QByteArray());
}

// The stop function answers true from the start, so neither a command nor a request may reach the
// simulator. Each change still gets its outcome and its callback.
void TestSettingsSave::saveSettings_stoppedBeforeTheSends_sendsNothing()
{
    SimulatorProcess devices({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,Lab"});
    UdpEndpoint endpoint(devices.links());
    endpoint.renew();

    QList<qsizetype> told;
    const QList<SaveOutcome> outcomes = saveSettings(
        endpoint, {SettingsChange::of(change("0A", true)), SettingsChange::of(change("0B", true))},
        ShortDeviceTimings.save, [&](qsizetype i, const SaveOutcome &) { told.append(i); }, [] { return true; });
    QCOMPARE(outcomes.size(), 2);
    for (const SaveOutcome &outcome : outcomes)
        QCOMPARE(outcome.stopped, std::optional(SaveProgress::NotSent));
    // The order of the callbacks is left open here. Sorting keeps duplicates, so an index told
    // twice still fails the comparison.
    std::sort(told.begin(), told.end());
    QCOMPARE(told, QList<qsizetype>({0, 1}));
    // Nothing may arrive within 300 ms, which also catches a datagram that was sent but is still
    // on its way when saveSettings() returns.
    QVERIFY(!devices.waitForReceived(1, 300));
}

// Stopped once the confirmation has asked: the device that ignores its command had not confirmed it, and
// its outcome is not the final one the whole confirmation would give.
void TestSettingsSave::saveSettings_stoppedInTheConfirmation_saysHowFarEachGot()
{
    SimulatorProcess devices({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,Lab", "--device",
                              "0B,1,192.0.2.6,255.255.255.0,192.0.2.1,Hall", "--ignore-commands", "0B"});
    UdpEndpoint endpoint(devices.links());
    endpoint.renew();

    // Turns true once the simulator has read a discovery request. The commands go out before the
    // confirmation asks, so the stop falls after the sends and not between them.
    const auto asked = [&] { return devices.received().contains(QByteArray("0 1 ")); };
    // Sized beforehand, as the callback writes by index in whatever order the changes settle.
    QList<SaveOutcome> told(2);
    QList<int> times(2, 0);
    const QList<SaveOutcome> outcomes = saveSettings(
        endpoint, {SettingsChange::of(change("0A", true)), SettingsChange::of(change("0B", true))},
        ShortDeviceTimings.save,
        [&](qsizetype i, const SaveOutcome &outcome) {
            told[i] = outcome;
            ++times[i];
        },
        asked);
    // One callback for each change, whether it settled before the stop or was cut short by it.
    QCOMPARE(times, QList<int>({1, 1}));
    QCOMPARE(outcomes[1].stopped, std::optional(SaveProgress::NotYetConfirmed));
    // 0B may already have answered with its old settings, yet the result is not OtherSettings,
    // which would be final; stopped tells how far the save got.
    QCOMPARE(outcomes[1].result, Result::NoReply);
    QCOMPARE(told[1].stopped, outcomes[1].stopped);
    // The device that took its settings may have settled before the stop, or been confirmed without settling.
    QVERIFY(outcomes[0].result == Result::Confirmed || outcomes[0].stopped == SaveProgress::NotYetConfirmed);
    // A change that settled before the stop has an empty stopped, which differs from both values,
    // so the check holds in either case.
    QVERIFY(outcomes[0].stopped != SaveProgress::NotSent && outcomes[0].stopped != SaveProgress::Sent);
    // The stop does not cost 0B a copy of its command: all three were sent before the confirmation
    // began.
    QCOMPARE(devices.received().count(commandBytes(change("0B", true))), 3);
}

QTEST_GUILESS_MAIN(TestSettingsSave)
#include "tst_settingssave.moc"
