/*
 * Runs korvelctl's commands inside the test process against a simulator that plays the devices on
 * loopback. A typical test starts a SimulatorProcess with the devices it needs, hands the
 * simulator's links to runCtl, and then checks the exit status, both output texts and the
 * datagrams the simulator heard. Tests that change the links between readings, map web addresses
 * themselves or need failing streams build a CtlProgram or DeviceCommands directly. No state
 * passes from one test to the next, so they may run singly and in whatever order. The simulator
 * must be running before its links are read, and its record is checked after the command has
 * returned.
 */
#include "ctlrun.h"
#include "loopbacklinks.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
#include "webprobe.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The copies of a command need no spacing on loopback, and the simulator sends its replies to one request
// back to back: a twin's reply comes right after the device's, and every round is heard out in a shorter
// wait. The wait for an IPv6 reply stays: the IPv6 tests need it.
constexpr DeviceTimings CtlTimings{
    {1ms, {30ms, ShortDeviceTimings.save.confirmation.rounds}}, ShortDeviceTimings.inspection, 10ms};

// As runKorvelctl, with these timings.
CtlRun runCtl(const DeviceLinks &links, const QStringList &arguments, quint16 webPort = 80)
{
    // The lambda holds its own copy of the links, so however often the command reads them, it gets
    // the same answer. A test where links come or go must build a CtlProgram with a lambda that
    // captures by reference. The program is new for each call, so two runCtl calls share the
    // simulator but nothing inside korvelctl.
    return CtlProgram([links] { return links; }, webPort, LoopbackRoute::target, CtlTimings).run(arguments);
}

// One value for the simulator's --device option. The ID counts up from B000 and is what tells the
// devices apart: index 1 gives B001, named Device 1, at 192.0.2.2. The last number of the address
// runs from 1 to 200 and starts over, so index 199 gets .200 and index 200 gets .1 again. With
// more than 200 devices the addresses repeat, and a test must not tell rows apart by them.
QByteArray device(int index)
{
    return QByteArray::number(0xB000 + index, 16).toUpper() + ",0,192.0.2." + QByteArray::number(index % 200 + 1)
           + ",255.255.255.0,192.0.2.254,Device " + QByteArray::number(index);
}

// Parse errors end the whole test program, since QCOMPARE and QVERIFY return without a value and
// cannot be used in a function that returns one. Valid JSON whose top level is no array comes back
// as an empty array, so callers check the size before they look at a row.
QJsonArray listed(const CtlRun &result)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.output, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("not JSON: %s", result.output.constData());
    return document.array();
}

// Where one of korvelctl's streams goes: a buffer, the full device, or a pipe whose reader has gone.
enum class Sink { Buffer, FullDevice, ClosedPipe };

// Opened as korvelctl's main() opens its streams: unbuffered, so each write meets the system at once.
std::unique_ptr<QIODevice> opened(Sink sink)
{
    // With a buffer in between, a write to a full device or a broken pipe would seem to succeed
    // and fail only at a later flush, where the command could no longer report it. The flag
    // matters for the two QFile sinks; a QBuffer writes straight into its own byte array.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (sink == Sink::Buffer) {
        // The test reads this sink back by casting the device to QBuffer, so it must stay a
        // QBuffer and not become some other device in memory.
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::WriteOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>();
    if (sink == Sink::FullDevice) {
        // Linux offers this device for such tests: opening it works, and each write fails with "No
        // space left on device".
        file->setFileName(u"/dev/full"_s);
        if (!file->open(mode))
            qFatal("cannot open /dev/full: %s", qPrintable(file->errorString()));
        return file;
    }
    // The first descriptor reads and the second writes. Closing the reading end at once leaves a
    // pipe without a reader, so the next write fails with "Broken pipe". O_CLOEXEC keeps programs
    // started later from inheriting an end: a reading end held open elsewhere would let the writes
    // succeed.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        qFatal("cannot make a pipe");
    ::close(ends[0]);
    // QFile does not close a descriptor it was handed unless told to. AutoCloseHandle gives it the
    // ownership, so the writing end is closed together with the returned device.
    if (!file->open(ends[1], mode, QFileDevice::AutoCloseHandle))
        qFatal("cannot open the pipe: %s", qPrintable(file->errorString()));
    return file;
}

// As in korvelctl's main(): a reader that has gone is a failed write, not the end of the process.
class IgnoredSigpipe
{
public:
    // The signal's default action ends the process, which here would be the test program itself.
    // std::signal returns the handler it replaces, and that is kept so the destructor can put it
    // back. The setting holds for the whole process, so an object of this class should live no
    // longer than the writes it is there for.
    IgnoredSigpipe()
        : previous(std::signal(SIGPIPE, SIG_IGN))
    {
    }
    ~IgnoredSigpipe() { std::signal(SIGPIPE, previous); }
    // A copy would put the old handler back when it is destroyed, while the first object still
    // counts on the signal being ignored.
    Q_DISABLE_COPY_MOVE(IgnoredSigpipe)

private:
    // Whatever handled the signal before: a function, or one of the special values SIG_DFL and
    // SIG_IGN. It goes back unchanged.
    void (*previous)(int);
};

} // namespace

// Qt Test finds its tests among the private slots, so a test function that is not declared there
// does not run. A slot whose name ends in _data fills the table for the slot of the same name
// without that ending, which then runs once per row and takes its values with QFETCH. A failed
// QCOMPARE or QVERIFY returns from the test function at once; the simulator and temporary files
// are local objects, so they are cleaned up then too.
class TestCtlCommands : public QObject
{
    Q_OBJECT

private slots:
    void list_keepsTheFirstReplyOfEachDeviceInArrivalOrder();
    void list_readsEveryReplyWithoutPacing();
    void list_namesTwinsHeardAfterTheDeviceWasListed();
    void list_withNoInterface_sendsNothingAndSaysSo();
    void linksWithoutIPv4_areNamedOnStandardError();
    void list_thatNobodyAnswers_printsTheEmptyListAndSaysSo();
    void everyCommand_readsTheLinksAnew();
    void set_exitStatusFollowsTheConfirmation_data();
    void set_exitStatusFollowsTheConfirmation();
    void setFrom_configuresEveryDeviceInOnePass();
    void set_cutOffSettings_goOutOnlyWithForce_data();
    void set_cutOffSettings_goOutOnlyWithForce();
    void setFrom_withACutOffRow_sendsNothingUnlessForced();
    void setFrom_withTwoRowsOfOneId_sendsNothing();
    void show_reportsSettingsAddressesAndVerdicts();
    void show_findsTheIdByValueWithItsTwins();
    void show_ofADeviceThatDoesNotAnswer_exitsWith3();
    void show_countsTheAddressesLeftUntried();
    void interface_limitsTheSearchAndTheSends_data();
    void interface_limitsTheSearchAndTheSends();
    void interface_thatCannotReachDevices_isRefusedBeforeAnythingIsSent_data();
    void interface_thatCannotReachDevices_isRefusedBeforeAnythingIsSent();
    void links_printsTheHandedInLinksAndSendsNothing_data();
    void links_printsTheHandedInLinksAndSendsNothing();
    void links_withNoLinks_printsNothing();
    void listSort_ordersTheRows_data();
    void listSort_ordersTheRows();
    void listCsv_goesBackThroughSetFrom();
    void failedWrite_endsTheRunWithStatus1AndTheReason_data();
    void failedWrite_endsTheRunWithStatus1AndTheReason();
    void list_withASmallReceiveBuffer_saysWhatWasLostAndAsksAgain();
    void list_namesALinkThatWentAwayDuringTheWait();
    void set_sendsNoCommandWhereNothingWouldChange_data();
    void set_sendsNoCommandWhereNothingWouldChange();
    void setJson_givesEachDevicesOutcome_data();
    void setJson_givesEachDevicesOutcome();
    void setFromJson_isOneArrayInRowOrder_data();
    void setFromJson_isOneArrayInRowOrder();
    void setFrom_refusesTwinRowsByTheirLines_data();
    void setFrom_refusesTwinRowsByTheirLines();
    void listJson_goesBackThroughSetFrom();
    void suggestJson_ofADeviceInReach_saysSoOnStdout();
};

void TestCtlCommands::list_keepsTheFirstReplyOfEachDeviceInArrivalOrder()
{
    // A device name is text from the network. This one holds a terminal escape sequence and then a
    // quote and a brace which, written out unescaped, would end the JSON object and begin another.
    // The name must come back whole from the parser, while the raw output holds no escape byte.
    const QByteArray hostile = "\x1b[2J\"}, {\"id\": \"x";
    // Six replies come in and three devices are listed. Kept are 00A1B2, 1F and 3D. The reply from
    // 00a1b2 has the value of the first ID and must not replace its name or address; the one from
    // 2E ends before the name; 12G4 is no hexadecimal number. 3D comes last to show that the bad
    // replies before it do not end the reading. Raw replies are passed in hex, so their bytes
    // survive the command line as they are.
    SimulatorProcess simulator({"--device", "00A1B2,1,192.0.2.5,255.255.255.0,192.0.2.1,Reception", "--device",
                                "1F,0,192.0.2.6,255.255.255.0,192.0.2.1," + QString::fromUtf8(hostile), "--raw-reply",
                                QByteArray("00a1b2 0 192.0.2.99 255.0.0.0 192.0.2.1 Second answer").toHex(),
                                "--raw-reply", QByteArray("2E 0 192.0.2.7 255.0.0.0 192.0.2.1").toHex(), "--raw-reply",
                                QByteArray("12G4 0 192.0.2.8 255.0.0.0 192.0.2.1 Bad ID").toHex(), "--raw-reply",
                                QByteArray("3D 0 192.0.2.9 255.0.0.0 192.0.2.1 Last").toHex()});

    const CtlRun result = runCtl(simulator.links(), {"list", "--format", "json", "--wait", "0.05"});
    QCOMPARE(result.status, int(Success));
    // However many replies arrive, one request goes out when nothing was lost.
    QCOMPARE(simulator.received(), QByteArrayList{"0 1 "});
    const QJsonArray devices = listed(result);
    QCOMPARE(devices.size(), 3);
    const QJsonObject first = devices[0].toObject();
    QCOMPARE(first.value(u"id").toString(), QStringLiteral("00A1B2"));
    // The serial number is the ID's value plus hexadecimal 1000000: 00A1B2 gives 100A1B2, and 1F
    // gives 100001F.
    QCOMPARE(first.value(u"serial").toString(), QStringLiteral("100A1B2"));
    QCOMPARE(first.value(u"name").toString(), QStringLiteral("Reception"));
    QCOMPARE(first.value(u"dhcp").toBool(), true);
    QCOMPARE(first.value(u"address").toString(), QStringLiteral("192.0.2.5"));
    QCOMPARE(first.value(u"interface").toString(), QStringLiteral("lo"));
    QCOMPARE(devices[1].toObject().value(u"name").toString(), QString::fromUtf8(hostile));
    QCOMPARE(devices[2].toObject().value(u"id").toString(), QStringLiteral("3D"));
    QVERIFY(!result.output.contains('\x1b'));
}

// Each device is copied out as it is listed; a twin that answers later reaches its record, and the list.
void TestCtlCommands::list_namesTwinsHeardAfterTheDeviceWasListed()
{
    // Hall answers between the two twins, so the first device is already followed by another when
    // its twin is heard. The third reply must end up in the first row and not become a third row.
    SimulatorProcess simulator({"--device", "00A1B2,1,192.0.2.5,255.255.255.0,192.0.2.1,Reception", "--device",
                                "1F,0,192.0.2.6,255.255.255.0,192.0.2.1,Hall", "--device",
                                "00a1b2,0,192.0.2.7,255.255.255.0,192.0.2.1,Twin"});

    const CtlRun json = runCtl(simulator.links(), {"list", "--format", "json", "--wait", "0.05"});
    QCOMPARE(json.status, int(Success));
    const QJsonArray devices = listed(json);
    QCOMPARE(devices.size(), 2);
    const QJsonArray twins = devices[0].toObject().value(u"twins").toArray();
    QCOMPARE(twins.size(), 1);
    QCOMPARE(twins[0].toObject().value(u"id").toString(), u"00a1b2"_s);
    QCOMPARE(twins[0].toObject().value(u"address").toString(), u"127.0.0.1"_s);
    QCOMPARE(twins[0].toObject().value(u"interface").toString(), u"lo"_s);
    QCOMPARE(devices[1].toObject().value(u"twins").toArray(), QJsonArray());

    const CtlRun csv = runCtl(simulator.links(), {"list", "--format", "csv", "--wait", "0.05"});
    QCOMPARE(csv.status, int(Success));
    // Lines end in CR LF. In the twins column an entry is the ID, an at sign, the address, a
    // percent sign and the interface. Hall's row has empty twins, MAC and vendor cells, and their
    // commas stay, so the rows all have twelve cells.
    QVERIFY2(csv.output.startsWith("serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor\r\n"
                                   "100A1B2,00A1B2,Reception,1,192.0.2.5,255.255.255.0,192.0.2.1,lo,0,"
                                   "00a1b2@127.0.0.1%lo,,\r\n"
                                   "100001F,1F,Hall,0,192.0.2.6,255.255.255.0,192.0.2.1,lo,0,,,\r\n"),
             csv.output.constData());

    const CtlRun table = runCtl(simulator.links(), {"list", "--wait", "0.05"});
    QCOMPARE(table.status, int(Success));
    const QList<QByteArray> lines = table.output.split('\n');
    // The table pads no empty cells at the end of a line. The first row stops after its twin and
    // the second right after NO, which is why endsWith can check them without counting spaces.
    QVERIFY2(lines[0].endsWith("  REACHABLE  TWINS                MAC  VENDOR")
                 && lines[1].endsWith("  NO         00a1b2@127.0.0.1%lo") && lines[2].endsWith("  NO"),
             table.output.constData());
}

void TestCtlCommands::list_readsEveryReplyWithoutPacing()
{
    // One request brings 400 replies in a single burst. They all have to be taken from the socket
    // within the 0.2 s wait, without the simulator slowing down for the reader.
    constexpr int Devices = 400;
    QStringList arguments;
    for (int i = 0; i < Devices; ++i)
        arguments << "--device" << QString::fromLatin1(device(i));
    SimulatorProcess simulator(arguments);

    const CtlRun result = runCtl(simulator.links(), {"list", "--format", "csv", "--wait", "0.2"});
    QCOMPARE(result.status, int(Success));
    const QList<QByteArray> rows = result.output.split('\n');
    QCOMPARE(rows.size(), Devices + 2); // header, rows, and the empty text after the last line end
    // Rows stand in arrival order, which is the order the devices were given in. Row 1 starts with
    // serial 100B000 and row 400 with 100B18F, as 399 is 18F in hex. The comma after the number
    // makes sure the serial ends there and is not merely the start of a longer one.
    for (int i = 0; i < Devices; ++i)
        QVERIFY2(rows[i + 1].startsWith(QByteArray::number(0x100B000 + i, 16).toUpper() + ','),
                 rows[i + 1].constData());
}

void TestCtlCommands::list_withNoInterface_sendsNothingAndSaysSo()
{
    SimulatorProcess simulator({"--device", QString::fromLatin1(device(1))});
    DeviceLinks links = simulator.links();
    // Only the interfaces go; the rest of the links still leads to the simulator. A datagram sent
    // in spite of the empty list would therefore be heard, and the last check would fail.
    links.interfaces.clear();

    const CtlRun result = runCtl(links, {"list", "--wait", "0.2"});
    // Having nowhere to send has a status of its own. It differs from a search that found nobody,
    // which succeeds for list, and from a wrong argument.
    QCOMPARE(result.status, int(SendRefused));
    QVERIFY(result.output.isEmpty());
    QVERIFY2(result.errors.startsWith("korvelctl: no network interface can reach devices"), result.errors.constData());
    QVERIFY(simulator.received().isEmpty());
}

// Beside the links searched, and when none could be: the cable straight to a device where DHCP gave nothing.
void TestCtlCommands::linksWithoutIPv4_areNamedOnStandardError()
{
    SimulatorProcess simulator({"--device", QString::fromLatin1(device(1))});
    DeviceLinks links = simulator.links();
    // Links without IPv4 are plain names beside the interfaces that can be searched, so the
    // made-up name needs no network card behind it.
    links.linksWithoutIPv4 = {u"enx00e04c680001"_s};
    const QByteArray note = "korvelctl: enx00e04c680001 is connected but has no IPv4 address: devices on it cannot "
                            "answer\n";

    const CtlRun searched = runCtl(links, {"list", "--format", "csv", "--wait", "0.2"});
    QCOMPARE(searched.status, int(Success));
    // The note is a remark and no failure: the device on the other link is still listed and the
    // status stays Success. Comparing the whole text shows that nothing else was said.
    QCOMPARE(searched.errors, note);
    QVERIFY(searched.output.contains(",B001,Device 1,"));

    // Narrowed to another link, the command says nothing of it; named, it says why it cannot search there.
    const CtlRun narrowed = runCtl(links, {"list", "--interface", "lo", "--wait", "0.2"});
    QCOMPARE(narrowed.status, int(Success));
    QCOMPARE(narrowed.errors, QByteArray());
    const CtlRun named = runCtl(links, {"list", "--interface", "enx00e04c680001", "--wait", "0.2"});
    QCOMPARE(named.status, int(InvalidArguments));
    QCOMPARE(named.errors, "korvelctl: --interface enx00e04c680001: enx00e04c680001 is connected but has no IPv4 "
                           "address: devices on it cannot answer\n");

    // Now no interface is left to search. The refusal comes first and the note last, so the user
    // sees the likely cause beside the error. This run uses show, which shows that the note does
    // not belong to list alone.
    links.interfaces.clear();
    const CtlRun refused = runCtl(links, {"show", "B001", "--wait", "0.2"});
    QCOMPARE(refused.status, int(SendRefused));
    QVERIFY2(refused.errors.startsWith("korvelctl: no network interface can reach devices")
                 && refused.errors.endsWith(note),
             refused.errors.constData());
}

void TestCtlCommands::list_thatNobodyAnswers_printsTheEmptyListAndSaysSo()
{
    SimulatorProcess simulator({});
    const CtlRun result = runCtl(simulator.links(), {"list", "--format", "json", "--wait", "0.3"});
    // An empty result is still a result. The output is a valid empty array that a script can
    // parse, and the remark for people goes to standard error. The wait is named there as it was
    // given, 0.3 s.
    QCOMPARE(result.status, int(Success));
    QCOMPARE(result.output, QByteArray("[]\n"));
    QCOMPARE(result.errors, QByteArray("korvelctl: no device answered within 0.3 s\n"));
    QCOMPARE(simulator.received(), QByteArrayList{"0 1 "});
}

void TestCtlCommands::everyCommand_readsTheLinksAnew()
{
    SimulatorProcess simulator({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,Reception"});
    DeviceLinks links = simulator.links();
    links.interfaces.clear();
    int reads = 0;
    // The lambda captures by reference, so the assignment to links further down is what the next
    // command sees. All three commands must go through this one program: a new program per command
    // would read the links anew in any case and prove nothing.
    CtlProgram program(
        [&] {
            ++reads;
            return links;
        },
        80, LoopbackRoute::target, CtlTimings);

    const CtlRun before = program.run({"list", "--format", "csv", "--wait", "0.2"});
    QCOMPARE(before.status, int(SendRefused));
    QVERIFY(simulator.received().isEmpty());

    // The interface comes up between two commands of the same program.
    links = simulator.links();
    // The wait is kept short on purpose. During a longer search the links can be read again, as
    // list_namesALinkThatWentAwayDuringTheWait relies on, and the count of readings at the end
    // would no longer be one per command.
    const CtlRun after = program.run({"list", "--format", "csv", "--wait", "0.05"});
    QCOMPARE(after.status, int(Success));
    QVERIFY2(after.output.contains("\r\n100000A,0A,Reception,1,"), after.output.constData());
    const CtlRun set = program.run({"set", "0A", "--dhcp"});
    QCOMPARE(set.status, int(Success));
    // One reading for each of the refused list, the list that worked and the set.
    QCOMPARE(reads, 3);
}

void TestCtlCommands::set_exitStatusFollowsTheConfirmation_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("command"); // what each of the three sends carries; empty: nothing sent
    QTest::addColumn<QByteArray>("errors");

    const QString reception = QStringLiteral("00A1B2,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception");
    // A command is the device's ID, the number 5 and the DHCP flag; a static one adds address,
    // mask and gateway. A zero byte ends it. It has to be appended by hand, because a QByteArray
    // made from a literal stops before the literal's own zero.
    const QByteArray toStatic = QByteArray("00A1B2 5 0 192.0.2.50 255.255.255.0 192.0.2.1") + '\0';
    const QByteArray toDhcp = QByteArray("00A1B2 5 1") + '\0';
    QTest::newRow("static, confirmed") << QStringList{"--device", reception}
                                       << QStringList{"set",         "00A1B2",        "--static",
                                                      "192.0.2.050", "255.255.255.0", "192.0.2.1"}
                                       << int(Success)
                                       << QByteArray("00A1B2: confirmed static 192.0.2.50 255.255.255.0 192.0.2.1\n")
                                       << toStatic << QByteArray();
    QTest::newRow("DHCP, confirmed") << QStringList{"--device", reception} << QStringList{"set", "00A1B2", "--dhcp"}
                                     << int(Success) << QByteArray("00A1B2: confirmed DHCP\n") << toDhcp
                                     << QByteArray();
    // The device's own ID bytes go out, whatever the argument's zeros and letter case.
    QTest::newRow("ID without its leading zeros, in other letter case")
        << QStringList{"--device", reception} << QStringList{"set", "a1b2", "--dhcp"} << int(Success)
        << QByteArray("a1b2: confirmed DHCP\n") << toDhcp << QByteArray();
    // The command takes effect one reply late here, so an answer that still shows the old settings
    // must not settle the outcome while confirmation rounds are left.
    QTest::newRow("applied one reply late, confirmed")
        << QStringList{"--device", reception, "--apply-late", "00A1B2"} << QStringList{"set", "00A1B2", "--dhcp"}
        << int(Success) << QByteArray("00A1B2: confirmed DHCP\n") << toDhcp << QByteArray();
    // The sends go out in full, so the command column is filled, but the device keeps its old
    // settings. The output column holds only the start of the line, as the check compares no
    // further than that.
    QTest::newRow("ignored, not confirmed")
        << QStringList{"--device", reception, "--ignore-commands", "00A1B2"}
        << QStringList{"set", "00A1B2", "--static", "192.0.2.50", "255.255.255.0", "192.0.2.1"} << int(NoConfirmation)
        << QByteArray("00A1B2: not confirmed: ") << toStatic << QByteArray();
    QTest::newRow("nobody answers, nothing sent")
        << QStringList{"--device", reception} << QStringList{"set", "0C", "--dhcp", "--wait", "0.3"}
        << int(NoConfirmation) << QByteArray("0C: not found: no device with this ID answered within 0.3 s\n")
        << QByteArray() << QByteArray();
    // A second device answers to the ID in other letter case, from the same address: one command reaches both.
    const QStringList caseTwin{"--device", reception, "--device", "00a1b2,0,192.0.2.6,255.255.255.0,192.0.2.1,Twin"};
    // The twin shows up only in the search, so the refusal comes after the search and before the
    // first command. The message gives the twin's own spelling, as both have the same address.
    QTest::newRow("a twin on its link, refused")
        << caseTwin << QStringList{"set", "00A1B2", "--dhcp"} << int(InvalidArguments) << QByteArray() << QByteArray()
        << QByteArray("korvelctl: Another device answers to ID 00A1B2, at 127.0.0.1 on lo (as 00a1b2). The new "
                      "settings would reach both.\n"
                      "Nothing was sent; --force sends these settings anyway.\n");
    // --force lets the command go out, yet the outcome is still not confirmed: with two devices
    // answering to one ID, a matching reply does not show which of them took the settings. The
    // command carries the spelling of the device that answered first.
    QTest::newRow("a twin on its link, forced: both answer")
        << caseTwin << QStringList{"set", "00A1B2", "--dhcp", "--force"} << int(NoConfirmation)
        << QByteArray("00A1B2: not confirmed: Two devices answer to ID 00A1B2: at 127.0.0.1 and 127.0.0.1 (as "
                      "00a1b2). Check which one took the new settings.\n")
        << toDhcp << QByteArray();
    // IDs of one value are one ID: whichever spelling answers first, the other is its twin, whatever the
    // argument's spelling.
    const QStringList zeroTwin{"--device", "00A0A0A,0,192.0.2.5,255.255.255.0,192.0.2.1,First", "--device",
                               "a0a0a,0,192.0.2.6,255.255.255.0,192.0.2.1,Second"};
    // 00A0A0A, a0a0a and the argument 0A0A0A are three spellings of the value A0A0A. The messages
    // name the device by the spelling that answered first, while the result line of the forced run
    // starts with the spelling typed.
    QTest::newRow("a twin by value on its link, refused")
        << zeroTwin << QStringList{"set", "0A0A0A", "--dhcp"} << int(InvalidArguments) << QByteArray() << QByteArray()
        << QByteArray("korvelctl: Another device answers to ID 00A0A0A, at 127.0.0.1 on lo (as a0a0a). The new "
                      "settings would reach both.\n"
                      "Nothing was sent; --force sends these settings anyway.\n");
    QTest::newRow("a twin by value on its link, forced: both answer")
        << zeroTwin << QStringList{"set", "0A0A0A", "--dhcp", "--force"} << int(NoConfirmation)
        << QByteArray("0A0A0A: not confirmed: Two devices answer to ID 00A0A0A: at 127.0.0.1 and 127.0.0.1 (as "
                      "a0a0a). Check which one took the new settings.\n")
        << QByteArray("00A0A0A 5 1") + '\0' << QByteArray();
}

void TestCtlCommands::set_exitStatusFollowsTheConfirmation()
{
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, errors);

    SimulatorProcess devices(simulator);
    const CtlRun result = runCtl(devices.links(), arguments);
    QCOMPARE(result.status, status);
    // Rows may give just the start of the expected line. An empty expectation would match whatever
    // was printed, which is why refusals get their own check that nothing was.
    QVERIFY2(result.output.startsWith(output), result.output.constData());
    if (status == InvalidArguments)
        QVERIFY(result.output.isEmpty());
    QCOMPARE(result.errors, errors);
    const QByteArrayList received = devices.received();
    QCOMPARE(received.first(), QByteArray("0 1 ")); // the search comes first
    // A 5 between spaces marks a command. Neither the search, "0 1 ", nor the IPv6 query, such as
    // "0A 6 IPv6", contains it, so this finds a command to whatever ID.
    if (command.isEmpty()) {
        QVERIFY2(std::none_of(received.begin(), received.end(),
                              [](const QByteArray &payload) { return payload.contains(" 5 "); }),
                 "a command was sent");
        return;
    }
    // The command is sent three times on each link, and there is one link here. Comparing the
    // whole payload also checks the ID's spelling and the closing zero byte.
    QCOMPARE(received.count(command), 3);
}

void TestCtlCommands::setFrom_configuresEveryDeviceInOnePass()
{
    // Together with the file this gives four outcomes: 0A takes static settings, 0B ignores its
    // command, 0C goes from static to DHCP, and 0D is in the file but not among the devices.
    SimulatorProcess simulator({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,First", "--device",
                                "0B,1,192.0.2.6,255.255.255.0,192.0.2.1,Second", "--ignore-commands", "0B", "--device",
                                "0C,0,192.0.2.7,255.255.255.0,192.0.2.1,Third"});
    QTemporaryFile file;
    QVERIFY(file.open());
    // A spreadsheet dropped the leading zero of the first ID; nobody answers to the fourth.
    file.write("ID,DHCP,address,mask,gateway\nA,0,192.0.2.15,255.255.255.0,192.0.2.1\n0B,0,192.0.2.16,255.255.255.0,"
               "192.0.2.1\n0C,1,,,\n0D,1,,,\n");
    // Closing writes out what is still buffered, so the command reads the whole file. The file
    // itself stays on disk under its name until the QTemporaryFile is destroyed, and the same goes
    // for the other tests that use one.
    file.close();

    const CtlRun result = runCtl(simulator.links(), {"set", "--from", file.fileName(), "--wait", "0.5"});
    // One row that is not confirmed or not found is enough for this status, even though two others
    // were confirmed. The summary line tells how many of each there were.
    QCOMPARE(result.status, int(NoConfirmation));
    const QList<QByteArray> lines = result.output.split('\n');
    // Four rows, the summary, and the empty text after the last line end.
    QCOMPARE(lines.size(), 6);
    // In row order, whichever settled first.
    QCOMPARE(lines[0], QByteArray("[1/4] A: confirmed static 192.0.2.15 255.255.255.0 192.0.2.1"));
    QVERIFY2(lines[1].startsWith("[2/4] 0B: not confirmed: "), lines[1].constData());
    QCOMPARE(lines[2], QByteArray("[3/4] 0C: confirmed DHCP"));
    QCOMPARE(lines[3], QByteArray("[4/4] 0D: not found: no device with this ID answered within 0.5 s"));
    QCOMPARE(lines[4], QByteArray("4 devices: 2 confirmed, 1 not confirmed, 1 not found, 0 not sent"));
    const QByteArrayList log = simulator.log();
    QVERIFY(log.contains("applied 0A static 192.0.2.15 255.255.255.0 192.0.2.1"));
    QVERIFY(log.contains("applied 0C dhcp"));

    // One search first, the three devices' sends interleaved, then one confirmation for all.
    QByteArrayList commands;
    // Taking the first two characters gives the whole ID only because the IDs in this test have
    // two. A test with longer ones would have to cut at the first space.
    for (const QByteArray &payload : simulator.received()) {
        if (payload.contains(" 5 "))
            commands.append(payload.left(2));
        else if (payload.contains("0D"))
            QFAIL("something was sent to the device nobody answered for");
    }
    // Each of the three rounds goes through all the devices before the next begins, so no device
    // waits for another's confirmation. The first row says A in the file, but the command carries
    // 0A, the device's own spelling.
    QCOMPARE(commands, QByteArrayList({"0A", "0B", "0C", "0A", "0B", "0C", "0A", "0B", "0C"}));
    QCOMPARE(simulator.received().first(), QByteArray("0 1 "));
}

void TestCtlCommands::set_cutOffSettings_goOutOnlyWithForce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason"); // empty: sent

    const QStringList broadcast{"set", "00A1B2", "--static", "10.77.0.255", "255.255.255.0", "10.77.0.1"};
    const QStringList loopback{"set", "00A1B2", "--static", "127.0.0.1", "255.0.0.0", "127.0.0.2"};
    QTest::newRow("the subnet's broadcast address")
        << broadcast
        << QByteArray("korvelctl: The address 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so "
                      "the device would drop off the network.\n");
    QTest::newRow("loopback") << loopback
                              << QByteArray("korvelctl: The address 127.0.0.1 is a loopback address, so the device "
                                            "would drop off the network.\n");
    QTest::newRow("the subnet's broadcast address, forced") << broadcast + QStringList{"--force"} << QByteArray();
    // mid(1) drops the word set, so --force lands between the command and the ID. The option must
    // count there as it does at the end, and must not be taken for the ID.
    QTest::newRow("loopback, forced before the ID") << QStringList{"set", "--force"} + loopback.mid(1) << QByteArray();
}

void TestCtlCommands::set_cutOffSettings_goOutOnlyWithForce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    SimulatorProcess devices({"--device", "00A1B2,0,10.77.0.5,255.255.255.0,10.77.0.1,Lab"});

    const CtlRun result = runCtl(devices.links(), arguments);
    // The three values after --static are looked up by position, so this works wherever --force
    // stands. They serve for both the expected output and the expected payload, which holds as
    // long as the rows write their addresses without leading zeros.
    const QStringList values = arguments.mid(arguments.indexOf(u"--static"_s) + 1, 3);
    const QByteArray settings = values.join(u' ').toLatin1();
    if (!reason.isEmpty()) {
        QCOMPARE(result.status, int(InvalidArguments));
        QVERIFY(result.output.isEmpty());
        QVERIFY2(result.errors.startsWith(reason), result.errors.constData());
        QVERIFY2(result.errors.contains("Nothing was sent; --force"), result.errors.constData());
        // Not even the search was heard. These settings can be judged from the arguments alone, so
        // they are refused before the first datagram, unlike a twin, which has to be searched for.
        QCOMPARE(devices.received(), QByteArrayList());
        QVERIFY(!devices.log().join('\n').contains("applied"));
        return;
    }
    QCOMPARE(result.status, int(Success));
    QCOMPARE(result.output, "00A1B2: confirmed static " + settings + '\n');
    QVERIFY(result.errors.isEmpty());
    QCOMPARE(devices.received().count("00A1B2 5 0 " + settings + '\0'), 3);
    QVERIFY(devices.log().contains("applied 00A1B2 static " + settings));
}

void TestCtlCommands::setFrom_withACutOffRow_sendsNothingUnlessForced()
{
    // The first row of the file is fine and its device would answer. It is there to show that one
    // bad row holds back the whole file, not just itself.
    SimulatorProcess simulator({"--device", "0A,1,10.77.0.5,255.255.255.0,10.77.0.1,First", "--device",
                                "0B,1,10.77.0.6,255.255.255.0,10.77.0.1,Second"});
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("ID,DHCP,address,mask,gateway\n0A,0,10.77.0.15,255.255.255.0,10.77.0.1\n"
               "0B,0,127.0.0.1,255.0.0.0,127.0.0.2\n");
    file.close();

    const CtlRun refused = runCtl(simulator.links(), {"set", "--from", file.fileName()});
    QCOMPARE(refused.status, int(InvalidArguments));
    QVERIFY(refused.output.isEmpty());
    QCOMPARE(refused.errors, "korvelctl: " + file.fileName().toUtf8()
                                 + ": line 3: The address 127.0.0.1 is a loopback address, so the device would drop "
                                   "off the network.\nNothing was sent.\n");
    QCOMPARE(simulator.received(), QByteArrayList());

    // The same file goes through with --force, and the simulator applies both rows, the loopback
    // one too. The devices were under DHCP before, so neither row counts as unchanged.
    const CtlRun forced = runCtl(simulator.links(), {"set", "--from", file.fileName(), "--force"});
    QCOMPARE(forced.status, int(Success));
    QCOMPARE(forced.output, QByteArray("[1/2] 0A: confirmed static 10.77.0.15 255.255.255.0 10.77.0.1\n"
                                       "[2/2] 0B: confirmed static 127.0.0.1 255.0.0.0 127.0.0.2\n"
                                       "2 devices: 2 confirmed, 0 not confirmed, 0 not found, 0 not sent\n"));
    const QByteArrayList log = simulator.log();
    QVERIFY(log.contains("applied 0A static 10.77.0.15 255.255.255.0 10.77.0.1"));
    QVERIFY(log.contains("applied 0B static 127.0.0.1 255.0.0.0 127.0.0.2"));
}

// Two rows whose IDs differ only in leading zeros and letter case would send one device two settings.
void TestCtlCommands::setFrom_withTwoRowsOfOneId_sendsNothing()
{
    SimulatorProcess simulator({"--device", "0A0A0A,1,10.77.0.5,255.255.255.0,10.77.0.1,First"});
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("ID,DHCP,address,mask,gateway\n0A0A0A,0,10.77.0.15,255.255.255.0,10.77.0.1\na0a0a,1,,,\n");
    file.close();

    // --force is given from the start and still does not help: it lets doubtful settings out, but
    // cannot decide which of two rows is meant for the device. 0A0A0A and a0a0a have the same
    // value, so the second is reported, together with the line of the first.
    const CtlRun refused = runCtl(simulator.links(), {"set", "--from", file.fileName(), "--force"});
    QCOMPARE(refused.status, int(InvalidArguments));
    QVERIFY(refused.output.isEmpty());
    QCOMPARE(refused.errors, "korvelctl: " + file.fileName().toUtf8()
                                 + ": line 3: the ID a0a0a comes twice in the file (first on line 2)\nNothing was "
                                   "sent.\n");
    QCOMPARE(simulator.received(), QByteArrayList());
}

void TestCtlCommands::show_reportsSettingsAddressesAndVerdicts()
{
    // Listeners are opened for one IPv4 and one IPv6 address. What the verdicts say follows from
    // them: the device's IPv4 address is reachable, and of its three IPv6 addresses the second is
    // the one with a web server.
    WebInterfaces web;
    QVERIFY(web.open(QStringLiteral("192.0.2.5")));
    QVERIFY(web.open(QStringLiteral("2001:db8::7")));
    // The last answers to the ID in other letter case, but not to the IPv6 query.
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.3,255.255.255.0,192.0.2.1,Other", "--device",
                                "00a1b2,0,192.0.2.005,255.255.255.0,192.0.2.1,Server \x1b[31mroom", "--ipv6",
                                "00a1b2=2001:db8::6,2001:db8::7,::1", "--device",
                                "00A1B2,0,192.0.2.8,255.255.255.0,192.0.2.1,Twin"});

    const CtlRun text = runCtl(simulator.links(), {"show", "00A1B2"}, web.port());
    QCOMPARE(text.status, int(Success));
    QCOMPARE(text.output, QByteArray("Serial number:    100A1B2\n"
                                     "ID:               00a1b2\n"
                                     "Device name:      Server \\x1b[31mroom\n"
                                     "DHCP enabled:     NO\n"
                                     "IPv4 address:     192.0.2.005\n"
                                     "Subnet mask:      255.255.255.0\n"
                                     "Default gateway:  192.0.2.1\n"
                                     "Interface:        lo\n"
                                     "Twins:            00A1B2@127.0.0.1%lo\n"
                                     "MAC address:\n"
                                     "Vendor:\n"
                                     "IPv6 address:     2001:db8::6\n"
                                     "IPv6 address:     2001:db8::7\n"
                                     "IPv6 address:     ::1\n"
                                     "IPv4 status:      Web access via IPv4 possible\n"
                                     "IPv4 web link:    http://192.0.2.5\n"
                                     "IPv6 status:      Web access via IPv6 possible\n"
                                     "IPv6 web link:    http://[2001:db8::7]\n"));
    // The IPv6 query carries the ID as the device spells it and not as it was typed.
    QVERIFY(simulator.received().contains("00a1b2 6 IPv6"));

    const CtlRun json = runCtl(simulator.links(), {"show", "00A1B2", "--format", "json"}, web.port());
    QCOMPARE(json.status, int(Success));
    const QJsonObject object = QJsonDocument::fromJson(json.output).object();
    QCOMPARE(object.value(u"id").toString(), QStringLiteral("00a1b2"));
    const QJsonArray twins = object.value(u"twins").toArray();
    QCOMPARE(twins.size(), 1);
    QCOMPARE(twins[0].toObject().value(u"id").toString(), u"00A1B2"_s);
    QCOMPARE(twins[0].toObject().value(u"address").toString(), u"127.0.0.1"_s);
    QCOMPARE(object.value(u"ipv6_addresses").toArray().size(), 3);
    QCOMPARE(object.value(u"ipv4_web").toBool(), true);
    QCOMPARE(object.value(u"ipv4_url").toString(), QStringLiteral("http://192.0.2.5"));
    QCOMPARE(object.value(u"ipv6_url").toString(), QStringLiteral("http://[2001:db8::7]"));
}

// show finds a device by its ID's value, and names a device answering to that value in other spelling as its twin.
void TestCtlCommands::show_findsTheIdByValueWithItsTwins()
{
    // The ID 0A matches the last two digits of the one asked for, but its value is 10, so it must
    // appear neither as the device nor as a twin. 00A0A0A and a0a0a have the same value: the first
    // becomes the device, the second its twin.
    SimulatorProcess simulator({"--device", "00A0A0A,0,192.0.2.5,255.255.255.0,192.0.2.1,First", "--device",
                                "0A,0,192.0.2.3,255.255.255.0,192.0.2.1,Other", "--device",
                                "a0a0a,0,192.0.2.6,255.255.255.0,192.0.2.1,Second"});

    const CtlRun result = runCtl(simulator.links(), {"show", "A0A0A", "--format", "json"});
    QCOMPARE(result.status, int(Success));
    const QJsonObject object = QJsonDocument::fromJson(result.output).object();
    QCOMPARE(object.value(u"id").toString(), u"00A0A0A"_s);
    QCOMPARE(object.value(u"name").toString(), u"First"_s);
    const QJsonArray twins = object.value(u"twins").toArray();
    QCOMPARE(twins.size(), 1);
    QCOMPARE(twins[0].toObject().value(u"id").toString(), u"a0a0a"_s);
    // What goes to the device is its own ID.
    QVERIFY(simulator.received().contains("00A0A0A 6 IPv6"));
}

void TestCtlCommands::show_ofADeviceThatDoesNotAnswer_exitsWith3()
{
    SimulatorProcess simulator({"--device", QString::fromLatin1(device(1))});
    // For show, a missing device is a failure with a status and a message, whereas list succeeds
    // when nobody answers. Without a reply no device ID is known, so no IPv6 query may follow the
    // search.
    const CtlRun result = runCtl(simulator.links(), {"show", "0C", "--wait", "0.3"});
    QCOMPARE(result.status, int(NoConfirmation));
    QVERIFY(result.output.isEmpty());
    QCOMPARE(result.errors, QByteArray("korvelctl: no device with the ID 0C answered within 0.3 s\n"));
    QVERIFY(!simulator.received().contains("0C 6 IPv6"));
}

void TestCtlCommands::show_countsTheAddressesLeftUntried()
{
    // More addresses than are tried at once, every one leading to a listener that never answers.
    WebInterfaces web;
    QVERIFY(web.open(QStringLiteral("192.0.2.5")));
    QVERIFY(web.openUnanswering(QStringLiteral("192.0.2.3")));
    // The 44 extra addresses ensure that some are left when every attempt allowed at once is
    // taken. The number follows the constant, so the test still holds if that limit is changed.
    const int listed = int(WebProbe::MaxAttemptsAtOnce) + 44;
    QStringList addresses;
    for (int i = 1; i <= listed; ++i)
        addresses << QStringLiteral("2001:db8:1::%1").arg(i, 0, 16);
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Many", "--ipv6",
                                "0A=" + addresses.join(','), "--device", "0B,0,192.0.2.6,255.255.255.0,192.0.2.1,One",
                                "--ipv6", "0B=2001:db8::5"});
    // Listeners are opened under the address a device would report, and listenerFor gives the one
    // they really use on loopback. This one accepts nothing and answers nothing, so attempts led
    // to it hang until the time limit.
    const QHostAddress unanswering = LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.3")));
    // The prefix covers the generated addresses, 2001:db8:1::1 and up, but not 2001:db8::5, which
    // belongs to device 0B and takes the normal route.
    const auto hanging = QHostAddress::parseSubnet(QStringLiteral("2001:db8:1::/48"));
    // What is counted is the attempts that hang, not how long: a bound that still lets loopback accept.
    DeviceTimings timings = CtlTimings;
    timings.inspection.bound = 150ms;
    CtlProgram program([links = simulator.links()] { return links; }, web.port(),
                       [=](const QHostAddress &reported) {
                           return reported.isInSubnet(hanging) ? unanswering : LoopbackRoute::target(reported);
                       },
                       timings);
    const QByteArray tried = QByteArray::number(qulonglong(WebProbe::MaxAttemptsAtOnce));

    const CtlRun text = program.run({"show", "0A"});
    QCOMPARE(text.status, int(Success));
    // None of the hanging attempts ends in time, so no further address gets its turn and the count
    // tried equals the limit. The IPv4 verdict is still positive: it must not suffer from the IPv6
    // attempts that hang.
    QVERIFY2(text.output.endsWith("IPv4 status:      Web access via IPv4 possible\n"
                                  "IPv4 web link:    http://192.0.2.5\n"
                                  "IPv6 status:      IPv6 unavailable or invalid configuration\n"
                                  "IPv6 status note: "
                                  + tried + " of " + QByteArray::number(listed)
                                  + " addresses tried\n"
                                    "IPv6 web link:\n"),
             text.output.right(300).constData());

    const CtlRun json = program.run({"show", "0A", "--format", "json"});
    QCOMPARE(json.status, int(Success));
    const QJsonObject many = QJsonDocument::fromJson(json.output).object();
    QCOMPARE(many.value(u"ipv6_addresses").toArray().size(), listed);
    // The default is the opposite of what is expected, so a missing key fails the check instead of
    // passing as false. The -1 in the next check does the same for the count.
    QCOMPARE(many.value(u"ipv6_web").toBool(true), false);
    QCOMPARE(many.value(u"ipv6_tried").toInteger(-1), tried.toLongLong());
    // isNull is true for a JSON null but not for a missing key, for which value() returns an
    // undefined value. The key must therefore be present and hold null.
    QVERIFY(many.value(u"ipv4_local_error").isNull());
    QVERIFY(many.value(u"ipv6_local_error").isNull());

    // Every address that could change the verdict tried: no note, no count.
    const CtlRun one = program.run({"show", "0B"});
    QVERIFY2(!one.output.contains("note"), one.output.constData());
    const QJsonObject all = QJsonDocument::fromJson(program.run({"show", "0B", "--format", "json"}).output).object();
    QCOMPARE(all.value(u"ipv6_web").toBool(), true);
    for (const QString &key : {u"ipv4_local_error"_s, u"ipv6_local_error"_s, u"ipv6_tried"_s})
        QVERIFY2(all.contains(key) && all.value(key).isNull(), qPrintable(key));
}

// Loopback twice, under two names: each copy of a datagram reaches the simulator, so the copies
// tell which interfaces a command went out on.
DeviceLinks twoNamesForLoopback(const SimulatorProcess &simulator)
{
    DeviceLinks links = simulator.links();
    // The second entry has the index of the first, so the system sends through loopback for both,
    // while the commands see two interfaces by name. The links handed in must hold at least one
    // interface.
    links.interfaces.append({links.interfaces.first().index, u"twin"_s});
    return links;
}

void TestCtlCommands::interface_limitsTheSearchAndTheSends_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("copies"); // of the payload the simulator received

    // The copies follow from the number of interfaces used: a search goes out once on each, a set
    // command three times on each. That makes 2 and 6 with both names, 1 and 3 with one.
    const QByteArray search = "0 1 ";
    const QByteArray dhcp = QByteArray("0A 5 1") + '\0';
    const QStringList list{"list", "--format", "csv", "--wait", "0.05"};
    QTest::newRow("list on every interface") << list << search << 2;
    QTest::newRow("list on lo") << list + QStringList{"--interface", "lo"} << search << 1;
    QTest::newRow("list on twin") << QStringList{"list", "--interface=twin", "--wait", "0.05"} << search << 1;
    // lo is named twice but searched once. Counted per option, the copies would be 3 instead of 2.
    QTest::newRow("list on both, one of them twice")
        << list + QStringList{"--interface", "twin", "--interface", "lo", "--interface", "lo"} << search << 2;
    QTest::newRow("show on twin") << QStringList{"show", "0A", "--interface", "twin"} << search << 1;
    QTest::newRow("set on every interface") << QStringList{"set", "0A", "--dhcp"} << dhcp << 6;
    QTest::newRow("set on lo") << QStringList{"set", "0A", "--dhcp", "--interface", "lo"} << dhcp << 3;
}

void TestCtlCommands::interface_limitsTheSearchAndTheSends()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, payload);
    QFETCH(int, copies);
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception"});

    const CtlRun result = runCtl(twoNamesForLoopback(simulator), arguments);
    // With both names in use, the device hears the search twice and its answers arrive twice.
    // Success for the set without --force shows that a device heard again is not taken for its own
    // twin.
    QCOMPARE(result.status, int(Success));
    QVERIFY2(result.output.contains("0A"), result.output.constData());
    QCOMPARE(simulator.received().count(payload), copies);
}

void TestCtlCommands::interface_thatCannotReachDevices_isRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("anyInterface"); // whether the links hold lo and twin, or no interface at all
    QTest::addColumn<QByteArray>("errors");

    // The message ends with the names that would have worked, so the rows add either that list or
    // "none can". Rows that test just the name's spelling give the beginning only.
    const QByteArray refused = "korvelctl: --interface eth9: not an interface that can reach devices (up, running, "
                               "able to broadcast, not loopback, holding an IPv4 address); ";
    QTest::newRow("list") << QStringList{"list", "--interface", "eth9"} << true
                          << refused + "those that can: lo, twin\n";
    // eth9 and eth8 are both unknown, but the complaint is about the first one. The valid lo
    // before them does not rescue the command: it is refused as a whole and not narrowed to the
    // names that are right.
    QTest::newRow("list, the second name unknown")
        << QStringList{"list", "--interface", "lo", "--interface", "eth9", "--interface", "eth8"} << true
        << refused + "those that can: lo, twin\n";
    QTest::newRow("show") << QStringList{"show", "0A", "--interface", "eth9"} << true
                          << refused + "those that can: lo, twin\n";
    QTest::newRow("set") << QStringList{"set", "0A", "--dhcp", "--interface", "eth9"} << true
                         << refused + "those that can: lo, twin\n";
    QTest::newRow("links") << QStringList{"links", "--interface", "eth9"} << true
                           << refused + "those that can: lo, twin\n";
    QTest::newRow("letter case counts") << QStringList{"list", "--interface", "LO"} << true
                                        << QByteArray("korvelctl: --interface LO: not an interface");
    QTest::newRow("no interface qualifies")
        << QStringList{"list", "--interface", "eth9"} << false << refused + "none can\n";
    QTest::newRow("a name escaped") << QStringList{"list", "--interface", "\x1b[2J"} << true
                                    << QByteArray("korvelctl: --interface \\x1b[2J: not an interface");
}

void TestCtlCommands::interface_thatCannotReachDevices_isRefusedBeforeAnythingIsSent()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, anyInterface);
    QFETCH(QByteArray, errors);
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception"});
    DeviceLinks links = twoNamesForLoopback(simulator);
    if (!anyInterface)
        links.interfaces.clear();

    const CtlRun result = runCtl(links, arguments);
    QCOMPARE(result.status, int(InvalidArguments));
    QVERIFY(result.output.isEmpty());
    QVERIFY2(result.errors.startsWith(errors), result.errors.constData());
    // One line end means one complaint and nothing after it, also where the row gives just the
    // start of the text and where two names are wrong.
    QCOMPARE(result.errors.count('\n'), 1);
    // The names are checked before the search, so the simulator heard nothing at all.
    QCOMPARE(simulator.received(), QByteArrayList());
}

void TestCtlCommands::links_printsTheHandedInLinksAndSendsNothing_data()
{
    QTest::addColumn<QList<LinkInterface>>("interfaces"); // beside lo, as twoNamesForLoopback names it
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    const QHostAddress local(QHostAddress::LocalHost);
    // A line is the interface's name, a tab and its networks. The tab stays when there are no
    // networks, so a script can always split at it.
    QTest::newRow("lo and twin, without networks")
        << QList<LinkInterface>{} << QStringList{"links"} << QByteArray("lo\t\ntwin\t\n");
    QTest::newRow("networks as address/prefix, in the interface's order")
        << QList<LinkInterface>{{1, u"eth0"_s, {{QHostAddress(u"10.77.0.1"_s), 24}, {local, 8}}}}
        << QStringList{"links"} << QByteArray("lo\t\ntwin\t\neth0\t10.77.0.1/24 127.0.0.1/8\n");
    // The options name eth0 before lo, yet lo is printed first. They choose among the links and do
    // not reorder them. The link twin is not named and drops out.
    QTest::newRow("--interface keeps the links named, in the links' order")
        << QList<LinkInterface>{{1, u"eth0"_s, {{local, 8}}}}
        << QStringList{"links", "--interface", "eth0", "--interface", "lo"} << QByteArray("lo\t\neth0\t127.0.0.1/8\n");
    QTest::newRow("a name escaped") << QList<LinkInterface>{{1, u"\x1b[2J"_s}} << QStringList{"links"}
                                    << QByteArray("lo\t\ntwin\t\n\\x1b[2J\t\n");
}

// What the completions offer: the links the other commands would use, read without a datagram.
void TestCtlCommands::links_printsTheHandedInLinksAndSendsNothing()
{
    QFETCH(QList<LinkInterface>, interfaces);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception"});
    DeviceLinks links = twoNamesForLoopback(simulator);
    links.interfaces += interfaces;

    const CtlRun result = runCtl(links, arguments);
    QCOMPARE(result.status, int(Success));
    QCOMPARE(result.output, output);
    QCOMPARE(result.errors, QByteArray());
    // Sent after the command, ours is the first datagram the simulator reads: the command sent none.
    QUdpSocket ours;
    // No proxy lookup: it would start a thread, which ThreadSanitizer forbids once the test has forked.
    ours.setProxy(QNetworkProxy::NoProxy);
    // The 11 is the number of bytes in "after links", so the comparison shows that the whole
    // datagram was handed to the system.
    QCOMPARE(ours.writeDatagram("after links", QHostAddress::LocalHost, simulator.port()), 11);
    // The simulator is another process and reads in its own time. Without this wait its record
    // could still be empty when it is compared.
    QVERIFY(simulator.waitForReceived(1));
    QCOMPARE(simulator.received(), QByteArrayList{"after links"});
}

void TestCtlCommands::links_withNoLinks_printsNothing()
{
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception"});
    DeviceLinks links = simulator.links();
    links.interfaces.clear();

    // Having no interface refuses list with SendRefused, but links only prints what it was handed
    // and sends nothing, so an empty list is a normal answer for it.
    const CtlRun result = runCtl(links, {"links"});
    QCOMPARE(result.status, int(Success));
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(result.errors, QByteArray());
}

void TestCtlCommands::listSort_ordersTheRows_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QByteArrayList>("ids");

    // Arrival: 0A0 beta .100, 1F Alpha .9, 2 alpha (address not valid), 00010 Gamma .010.
    QTest::newRow("arrival") << QString() << QByteArrayList{"0A0", "1F", "2", "00010"};
    // By value the IDs are 2, 16 for 00010, 31 for 1F and 160 for 0A0. Sorted as text, 00010 would
    // come first and 0A0 before 1F.
    QTest::newRow("id, as a number") << u"id"_s << QByteArrayList{"2", "00010", "1F", "0A0"};
    // Alpha and alpha are equal once letter case is ignored, so 1F stays before 2 as it arrived.
    // The sort has to be stable for that.
    QTest::newRow("name, letter case ignored, equal names in arrival order")
        << u"name"_s << QByteArrayList{"1F", "2", "0A0", "00010"};
    QTest::newRow("address, as a number, the invalid one last")
        << u"address"_s << QByteArrayList{"1F", "00010", "0A0", "2"};
}

void TestCtlCommands::listSort_ordersTheRows()
{
    QFETCH(QString, order);
    QFETCH(QByteArrayList, ids);
    // The odd addresses come as raw replies, which put the text into the datagram just as written.
    // The four replies arrive in the order given here, which the first row of the table relies on.
    SimulatorProcess simulator({"--device", "0A0,0,192.0.2.100,255.255.255.0,192.0.2.1,beta", "--device",
                                "1F,0,192.0.2.9,255.255.255.0,192.0.2.1,Alpha", "--raw-reply",
                                QByteArray("2 0 192.0.2.300 255.255.255.0 192.0.2.1 alpha").toHex(), "--raw-reply",
                                QByteArray("00010 0 192.0.2.010 255.255.255.0 192.0.2.1 Gamma").toHex()});
    QStringList arguments{"list", "--format", "json", "--wait", "0.05"};
    // An empty order means that --sort is not given at all, not that it is given an empty value.
    if (!order.isEmpty())
        arguments << "--sort" << order;

    const CtlRun result = runCtl(simulator.links(), arguments);
    QCOMPARE(result.status, int(Success));
    QByteArrayList listedIds;
    for (const QJsonValue &device : listed(result))
        listedIds.append(device.toObject().value(u"id").toString().toLatin1());
    QCOMPARE(listedIds, ids);
}

void TestCtlCommands::listCsv_goesBackThroughSetFrom()
{
    // The names are the hard part of the round trip: one has a comma and quotes, which a CSV cell
    // must quote, and one starts like a spreadsheet formula and holds control characters.
    SimulatorProcess simulator({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,First, \"east\"", "--device",
                                "000B,0,192.0.2.6,255.255.255.0,192.0.2.1,Second", "--device",
                                "0C,0,192.0.2.7,255.255.255.0,192.0.2.1,=cmd|' /C calc'!A0\x1b]0;x\x07"});
    const CtlRun list = runCtl(simulator.links(), {"list", "--format", "csv", "--wait", "0.05"});
    QCOMPARE(list.status, int(Success));
    QVERIFY2(list.output.contains(",192.0.2.6,"), list.output.constData());
    // The apostrophe in front of the equals sign makes a spreadsheet show the cell as text instead
    // of computing it. The escape and bell bytes are written out as \x1b and \x07, so the file
    // holds no control characters from a name.
    QVERIFY2(list.output.contains(",0C,'=cmd|' /C calc'!A0\\x1b]0;x\\x07,0,"), list.output.constData());
    QByteArray edited = list.output;
    // The commas on both sides make this match a whole cell, so nothing but the address of 000B is
    // edited. The file keeps the header and the extra columns of list, so set must find its
    // columns by their names, not by their place.
    edited.replace(",192.0.2.6,", ",192.0.2.60,");
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(edited);
    file.close();

    // --resend: the rows the device reports already go out too, so every row of the file is confirmed.
    const CtlRun restored = runCtl(simulator.links(), {"set", "--from", file.fileName(), "--resend"});
    QCOMPARE(restored.status, int(Success));
    // The row of 0A still lists an address, mask and gateway beside its DHCP flag. The flag
    // decides: the device is set to DHCP and the values are left aside.
    QCOMPARE(restored.output, QByteArray("[1/3] 0A: confirmed DHCP\n"
                                         "[2/3] 000B: confirmed static 192.0.2.60 255.255.255.0 192.0.2.1\n"
                                         "[3/3] 0C: confirmed static 192.0.2.7 255.255.255.0 192.0.2.1\n"
                                         "3 devices: 3 confirmed, 0 not confirmed, 0 not found, 0 not sent\n"));
    const QByteArrayList log = simulator.log();
    QVERIFY(log.contains("applied 000B static 192.0.2.60 255.255.255.0 192.0.2.1"));
    QVERIFY(log.contains("applied 0A dhcp"));
}

void TestCtlCommands::failedWrite_endsTheRunWithStatus1AndTheReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Sink>("output");
    QTest::addColumn<Sink>("errors");
    QTest::addColumn<QByteArray>("said");

    // The list finds a device and so has something to write. The write fails on the first attempt
    // and ends the run with its own status, even though the search itself went well.
    const QStringList list{"list", "--format", "csv", "--wait", "0.05"};
    const QByteArray full = "korvelctl: the output could not be written: No space left on device\n";
    QTest::newRow("list into the full device") << list << Sink::FullDevice << Sink::Buffer << full;
    QTest::newRow("list into a pipe nobody reads")
        << list << Sink::ClosedPipe << Sink::Buffer
        << QByteArray("korvelctl: the output could not be written: Broken pipe\n");
    // A set can fail in the same way when its result line is written. By then the command may have
    // reached the device, so this status speaks of the output and not of the device's settings.
    QTest::newRow("set into the full device")
        << QStringList{"set", "0A", "--dhcp", "--wait", "0.1"} << Sink::FullDevice << Sink::Buffer << full;
    // Nobody answers to 0C: the complaint is the write that fails, and nothing can say so.
    QTest::newRow("standard error into the full device")
        << QStringList{"show", "0C", "--wait", "0.05"} << Sink::Buffer << Sink::FullDevice << QByteArray();
}

void TestCtlCommands::failedWrite_endsTheRunWithStatus1AndTheReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(Sink, output);
    QFETCH(Sink, errors);
    QFETCH(QByteArray, said);
    // This must come before the first write to the closed pipe. Without it that write would raise
    // SIGPIPE and end the test program instead of returning an error.
    const IgnoredSigpipe ignored;
    SimulatorProcess simulator({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception"});
    // The commands object below gets both streams by reference. They are declared before it and
    // are therefore destroyed after it.
    const std::unique_ptr<QIODevice> out = opened(output), err = opened(errors);
    // runCtl offers no choice of streams, so the test reads the arguments and runs the command in
    // two steps. The result is a variant, and a row with a wrong argument would fail here instead
    // of throwing in std::get.
    const auto invocation = readCommandLine(arguments);
    QVERIFY(std::holds_alternative<Invocation>(invocation));

    DeviceCommands commands([links = simulator.links()] { return links; }, *out, *err, CtlTimings);
    QCOMPARE(commands.run(std::get<Invocation>(invocation)), int(WriteFailed));
    // Only a buffer can be read back. For the row whose standard error is the full device the cast
    // gives null, and the status alone is checked.
    if (auto *buffer = qobject_cast<QBuffer *>(err.get()))
        QCOMPARE(buffer->data(), said);
}

void TestCtlCommands::list_withASmallReceiveBuffer_saysWhatWasLostAndAsksAgain()
{
    constexpr int Devices = 1000;
    QStringList arguments;
    for (int i = 0; i < Devices; ++i)
        arguments << "--device" << QString::fromLatin1(device(i));
    SimulatorProcess simulator(arguments);
    const DeviceLinks links = simulator.links();
    // The last argument shrinks the receive buffer so far that a burst of 1000 replies cannot fit.
    // The losses the test needs thus come from the socket itself, not from a simulator that leaves
    // replies out.
    CtlProgram program([links] { return links; }, 80, LoopbackRoute::target, CtlTimings, QueueLimits{2048});

    const CtlRun result = program.run({"list", "--format", "csv", "--wait", "1.6"});
    QCOMPARE(result.status, int(Success));
    // The pattern covers the whole of standard error, so one line must account for all the losses.
    // A separate line for each new request would not match.
    static const QRegularExpression lossLine(
        u"^korvelctl: (\\d+) replies were lost: the receive buffer was full; the search was sent (\\d+) times\n$"_s);
    const QRegularExpressionMatch match = lossLine.match(QString::fromUtf8(result.errors));
    QVERIFY2(match.hasMatch(), result.errors.constData());
    // Line ends less one for the header give the number of devices listed.
    const qsizetype rows = result.output.count('\n') - 1;
    // The first burst alone was either listed or counted.
    QVERIFY2(rows + match.captured(1).toLongLong() >= Devices, result.errors.constData());
    // Each request heard: the first, then one per half second while replies were lost.
    const int requests = match.captured(2).toInt();
    // With a wait of 1.6 s, further requests can go out at about 0.5, 1.0 and 1.5 s, which gives
    // four at most. At least one must follow the first, as the first burst cannot fit the buffer.
    QVERIFY(requests >= 2 && requests <= 4);
    QVERIFY(simulator.waitForReceived(requests));
    QCOMPARE(simulator.received(), QByteArrayList(requests, "0 1 "));
    // How many devices get listed depends on the machine's speed, so the number goes into the test
    // log and is not checked.
    qInfo("%lld of %d devices listed; %s", qlonglong(rows), Devices, result.errors.trimmed().constData());
}

void TestCtlCommands::list_namesALinkThatWentAwayDuringTheWait()
{
    SimulatorProcess simulator({"--device", QString::fromLatin1(device(1))});
    int reads = 0;
    // There when the search goes out, gone at the next reading.
    CtlProgram program(
        [&] {
            DeviceLinks links = simulator.links();
            // The counter is read before it goes up: the first reading sees 0 and keeps the
            // interface, and later ones see 1 or more and find none.
            if (reads++ > 0)
                links.interfaces.clear();
            return links;
        },
        80, LoopbackRoute::target, CtlTimings);

    // The wait has to be long enough for the links to be read a second time while the search runs.
    // Devices heard before the link went away stay in the list, and the loss is a remark that
    // leaves the status at Success.
    const CtlRun result = program.run({"list", "--format", "csv", "--wait", "0.7"});
    QCOMPARE(result.status, int(Success));
    QVERIFY2(result.output.contains(",Device 1,"), result.output.constData());
    QCOMPARE(result.errors, QByteArray("korvelctl: the link lo went away during the search\n"));
}

// A table of set runs against one device (and its twin), each with its exit status, its lines and how many
// IPv4 commands the simulator heard: 3 when it was sent, 0 when it was not.
void TestCtlCommands::set_sendsNoCommandWhereNothingWouldChange_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("commands");

    const QStringList lab{"--device", "00A1B2,0,192.0.2.5,255.255.255.0,192.0.2.1,Lab"};
    const QStringList dhcpLab{"--device", "00A1B2,1,192.0.2.5,255.255.255.0,192.0.2.1,Lab"};
    const QStringList same{"set", "00A1B2", "--static", "192.0.2.005", "255.255.255.0", "192.0.2.1"};
    const QStringList other{"set", "00A1B2", "--static", "192.0.2.50", "255.255.255.0", "192.0.2.1"};
    const QStringList toDhcp{"set", "00A1B2", "--dhcp"};
    const QStringList twinned = lab + QStringList{"--device", "00a1b2,0,192.0.2.5,255.255.255.0,192.0.2.1,Twin"};

    QTest::newRow("the same values, written otherwise")
        << lab << same << int(Success) << QByteArray("00A1B2: unchanged static 192.0.2.5 255.255.255.0 192.0.2.1\n")
        << 0;
    // Under DHCP the address the device reports is not part of the comparison, since the command
    // would carry no address either.
    QTest::newRow("DHCP to a device under DHCP: the flag alone")
        << dhcpLab << toDhcp << int(Success) << QByteArray("00A1B2: unchanged DHCP\n") << 0;
    // --force overrides the warnings about twins and cut-off settings. Sending what is already set
    // is the business of --resend, and the next row shows that one at work.
    QTest::newRow("--force does not send it")
        << dhcpLab << toDhcp + QStringList{"--force"} << int(Success) << QByteArray("00A1B2: unchanged DHCP\n") << 0;
    QTest::newRow("--resend sends it") << dhcpLab << toDhcp + QStringList{"--resend"} << int(Success)
                                       << QByteArray("00A1B2: confirmed DHCP\n") << 3;
    QTest::newRow("another gateway is a change")
        << lab << QStringList{"set", "00A1B2", "--static", "192.0.2.5", "255.255.255.0", "192.0.2.254"} << int(Success)
        << QByteArray("00A1B2: confirmed static 192.0.2.5 255.255.255.0 192.0.2.254\n") << 3;
    // The address, mask and gateway are the same, but the device got them by DHCP. Making them
    // fixed changes the DHCP flag, so the command must go out.
    QTest::newRow("static to a device under DHCP with those values is a change")
        << dhcpLab << QStringList{"set", "00A1B2", "--static", "192.0.2.5", "255.255.255.0", "192.0.2.1"}
        << int(Success) << QByteArray("00A1B2: confirmed static 192.0.2.5 255.255.255.0 192.0.2.1\n") << 3;
    // The device already has these values, so checking for changes first would end in "unchanged"
    // and Success. The twin has to be noticed before that, or the user would not learn of it.
    QTest::newRow("a twin is refused before it counts as unchanged")
        << twinned << same << int(InvalidArguments) << QByteArray() << 0;

    QTest::newRow("dry run: what would be sent")
        << lab << other + QStringList{"--dry-run"} << int(Success)
        << QByteArray("00A1B2: would send static 192.0.2.50 255.255.255.0 192.0.2.1\n") << 0;
    QTest::newRow("dry run: unchanged") << lab << same + QStringList{"--dry-run"} << int(Success)
                                        << QByteArray("00A1B2: unchanged static 192.0.2.5 255.255.255.0 192.0.2.1\n")
                                        << 0;
    // The two options work together: --resend makes the row count as one to send, and --dry-run
    // still holds the command back.
    QTest::newRow("dry run, --resend: it would be sent")
        << lab << same + QStringList{"--dry-run", "--resend"} << int(Success)
        << QByteArray("00A1B2: would send static 192.0.2.5 255.255.255.0 192.0.2.1\n") << 0;
    // A dry run meets the same refusals as the real one, with the same status, so its answer can
    // be relied on before the real run. --force lifts the refusal in the next row as it would
    // there.
    QTest::newRow("dry run: a twin would be refused")
        << twinned << other + QStringList{"--dry-run"} << int(InvalidArguments) << QByteArray() << 0;
    QTest::newRow("dry run, forced with a twin")
        << twinned << other + QStringList{"--dry-run", "--force"} << int(Success)
        << QByteArray("00A1B2: would send static 192.0.2.50 "
                      "255.255.255.0 192.0.2.1\n")
        << 0;
    QTest::newRow("dry run: nobody answers")
        << lab << QStringList{"set", "0C", "--dhcp", "--dry-run", "--wait", "0.3"} << int(NoConfirmation)
        << QByteArray("0C: not found: no device with this ID answered within 0.3 s\n") << 0;
    QTest::newRow("dry run: cut-off settings are refused before the search")
        << lab << QStringList{"set", "00A1B2", "--static", "127.0.0.1", "255.0.0.0", "127.0.0.2", "--dry-run"}
        << int(InvalidArguments) << QByteArray() << 0;
}

void TestCtlCommands::set_sendsNoCommandWhereNothingWouldChange()
{
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(int, commands);

    SimulatorProcess devices(simulator);
    const CtlRun result = runCtl(devices.links(), arguments);
    QCOMPARE(result.status, status);
    // Unlike set_exitStatusFollowsTheConfirmation this compares the whole output, so the rows must
    // give full lines.
    QCOMPARE(result.output, output);
    if (status == InvalidArguments)
        QVERIFY2(result.errors.contains("Nothing was sent; --force sends these settings anyway."),
                 result.errors.constData());
    const QByteArrayList received = devices.received();
    const auto sent = std::count_if(received.begin(), received.end(),
                                    [](const QByteArray &payload) { return payload.contains(" 5 "); });
    QCOMPARE(int(sent), commands);
    // A refusal that needs no search sends nothing at all; every other run searches as usual.
    if (!arguments.contains(u"127.0.0.1"_s))
        QCOMPARE(received.value(0), QByteArray("0 1 "));
}

void TestCtlCommands::setJson_givesEachDevicesOutcome_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("line"); // the start of what standard error says of the device

    const QStringList lab{"--device", "00A1B2,0,192.0.2.5,255.255.255.0,192.0.2.1,Lab"};
    const QStringList toOther{"set", "00A1B2", "--static", "192.0.2.50", "255.255.255.0", "192.0.2.1"};
    const QStringList toSame{"set", "00A1B2", "--static", "192.0.2.5", "255.255.255.0", "192.0.2.1"};
    const QStringList twinned = lab + QStringList{"--device", "00a1b2,0,192.0.2.6,255.255.255.0,192.0.2.1,Twin"};
    QTest::newRow("confirmed") << lab << toOther << int(Success) << "confirmed" << true
                               << QByteArray("00A1B2: confirmed static 192.0.2.50 ");
    QTest::newRow("unchanged") << lab << toSame << int(Success) << "unchanged" << false
                               << QByteArray("00A1B2: unchanged static 192.0.2.5 ");
    // "changed" compares the settings before and after; it does not say whether a command went
    // out. Resending the same values is confirmed and still changes nothing.
    QTest::newRow("resent, confirmed: nothing new")
        << lab << toSame + QStringList{"--resend"} << int(Success) << "confirmed" << false
        << QByteArray("00A1B2: confirmed static 192.0.2.5 ");
    // The command was sent and heard, but the device goes on reporting its old settings. The
    // outcome says so, and "changed" stays false because it follows what the device reports, not
    // what was asked for.
    QTest::newRow("the device keeps its settings")
        << lab + QStringList{"--ignore-commands", "00A1B2"} << toOther << int(NoConfirmation) << "other-settings"
        << false << QByteArray("00A1B2: not confirmed: ");
    QTest::newRow("not found") << lab << QStringList{"set", "0C", "--dhcp", "--wait", "0.3"} << int(NoConfirmation)
                               << "not-found" << false << QByteArray("0C: not found: ");
    // The text form prints nothing on standard output for a refusal. With JSON there is still an
    // object, so a script learns the reason from "outcome", while the message goes to standard
    // error.
    QTest::newRow("twins, refused") << twinned << toOther << int(InvalidArguments) << "twins" << false
                                    << QByteArray("korvelctl: Another device answers to ID 00A1B2");
    QTest::newRow("twins, forced: both answer")
        << twinned << toOther + QStringList{"--force"} << int(NoConfirmation) << "twins" << false
        << QByteArray("00A1B2: not confirmed: Two devices answer");
    QTest::newRow("dry run") << lab << toOther + QStringList{"--dry-run"} << int(Success) << "would-change" << true
                             << QByteArray("00A1B2: would send static 192.0.2.50 ");
    QTest::newRow("dry run, unchanged") << lab << toSame + QStringList{"--dry-run"} << int(Success) << "unchanged"
                                        << false << QByteArray("00A1B2: unchanged ");
    // The outcome says that a command would go out, and "changed" says that it would alter
    // nothing. A script has to look at both.
    QTest::newRow("dry run, resending what it reports: nothing new")
        << lab << toSame + QStringList{"--dry-run", "--resend"} << int(Success) << "would-change" << false
        << QByteArray("00A1B2: would send static 192.0.2.5 ");
    QTest::newRow("into reach, reachable already")
        << QStringList{"--device", "00A1B2,0,127.0.0.1,255.0.0.0,127.0.0.254,Lab"}
        << QStringList{"set", "00A1B2", "--into-reach"} << int(Success) << "unchanged" << false
        << QByteArray("korvelctl: 00A1B2 can be reached already");
}

void TestCtlCommands::setJson_givesEachDevicesOutcome()
{
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outcome);
    QFETCH(bool, changed);
    QFETCH(QByteArray, line);

    SimulatorProcess devices(simulator);
    // The workstation's network on loopback, so that a device on it can be reached already.
    DeviceLinks links = devices.links();
    links.interfaces.first().networks = {{QHostAddress(QHostAddress::LocalHost), 8}};
    const CtlRun result = runCtl(links, arguments + QStringList{"--format", "json"});
    QCOMPARE(result.status, status);
    QVERIFY2(result.errors.startsWith(line), result.errors.constData());
    const QJsonArray results = listed(result);
    QCOMPARE(results.size(), 1);
    const QJsonObject device = results[0].toObject();
    // keys() returns the names in alphabetical order, whatever order they were written in. The
    // same goes for the lists of names below.
    QCOMPARE(device.keys(), QStringList({"after", "before", "changed", "id", "interface", "outcome"}));
    // The object carries the ID as typed, so a script can match it to its own request. The rows
    // must keep the ID right after the word set.
    QCOMPARE(device.value(u"id").toString(), QString::fromLatin1(arguments[1].toLatin1()));
    QCOMPARE(device.value(u"outcome").toString(), outcome);
    QCOMPARE(device.value(u"changed").toBool(), changed);
    // toBool gives false for a missing key as well, so the rows that expect false need this second
    // check.
    QVERIFY(device.value(u"changed").isBool());
    const QJsonValue before = device.value(u"before");
    // Without a reply there are no earlier settings and no link to name, so both are null. "after"
    // is present all the same: it holds what was asked for.
    if (outcome == u"not-found") {
        QVERIFY(before.isNull());
        QVERIFY(device.value(u"interface").isNull());
    } else {
        QCOMPARE(device.value(u"interface").toString(), u"lo"_s);
        // The devices in the table are all static at the start, and a row with one under DHCP
        // would need a column of its own for this.
        QCOMPARE(before.toObject().value(u"dhcp"), QJsonValue(false));
        QCOMPARE(before.toObject().keys(), QStringList({"address", "dhcp", "gateway", "mask"}));
    }
    const QJsonObject after = device.value(u"after").toObject();
    QCOMPARE(after.keys(), QStringList({"address", "dhcp", "gateway", "mask"}));
    // Only --static gives values to compare with. For the DHCP and --into-reach rows the names of
    // the keys are checked and nothing more.
    if (arguments.contains(u"--static"_s)) {
        const qsizetype values = arguments.indexOf(u"--static"_s) + 1;
        QCOMPARE(after.value(u"dhcp"), QJsonValue(false));
        QCOMPARE(after.value(u"address").toString(), arguments[values]);
        QCOMPARE(after.value(u"mask").toString(), arguments[values + 1]);
        QCOMPARE(after.value(u"gateway").toString(), arguments[values + 2]);
    }
}

// --from with one array for all rows, in row order whichever settled first; the progress and the summary on
// standard error.
void TestCtlCommands::setFromJson_isOneArrayInRowOrder_data()
{
    QTest::addColumn<bool>("dryRun");
    QTest::newRow("sent") << false;
    QTest::newRow("dry run") << true;
}

void TestCtlCommands::setFromJson_isOneArrayInRowOrder()
{
    QFETCH(bool, dryRun);
    // With the file below, each row ends differently: 0A changes, B names 0B with the settings it
    // already has, 0C ignores its command, and nobody answers to 0D.
    SimulatorProcess simulator({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,First", "--device",
                                "0B,0,192.0.2.6,255.255.255.0,192.0.2.1,Second", "--device",
                                "0C,0,192.0.2.7,255.255.255.0,192.0.2.1,Third", "--ignore-commands", "0C"});
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("ID,DHCP,address,mask,gateway\n0A,0,192.0.2.15,255.255.255.0,192.0.2.1\n"
               "B,0,192.0.2.6,255.255.255.0,192.0.2.1\n0C,1,,,\n0D,1,,,\n");
    file.close();

    QStringList arguments{"set", "--from", file.fileName(), "--wait", "0.5", "--format", "json"};
    if (dryRun)
        arguments << "--dry-run";
    const CtlRun result = runCtl(simulator.links(), arguments);
    // The status is the same for the dry run, as 0D is not found there either.
    QCOMPARE(result.status, int(NoConfirmation));
    const QJsonArray rows = listed(result);
    QCOMPARE(rows.size(), 4);
    const QStringList ids{"0A", "B", "0C", "0D"};
    const QStringList outcomes = dryRun ? QStringList{"would-change", "unchanged", "would-change", "not-found"}
                                        : QStringList{"confirmed", "unchanged", "other-settings", "not-found"};
    // The third entry differs between the two runs: the dry run foresees a change for 0C, while in
    // the real run 0C ignores the command and keeps its settings.
    const QList<bool> changed{true, false, dryRun, false};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        QCOMPARE(row.value(u"id").toString(), ids[i]);
        QCOMPARE(row.value(u"outcome").toString(), outcomes[i]);
        QCOMPARE(row.value(u"changed").toBool(), changed[i]);
    }
    QCOMPARE(rows[0].toObject().value(u"before").toObject().value(u"dhcp"), QJsonValue(true));
    QCOMPARE(rows[0].toObject().value(u"before").toObject().value(u"address").toString(), u"192.0.2.5"_s);
    QCOMPARE(rows[2].toObject().value(u"after").toObject().value(u"dhcp"), QJsonValue(true));
    // Which address DHCP will hand out is not known, so it is null and not an empty text or the
    // old address.
    QVERIFY(rows[2].toObject().value(u"after").toObject().value(u"address").isNull());
    // One line per row as without JSON, the summary last.
    const QList<QByteArray> lines = result.errors.split('\n');
    // Four rows, the summary, and the empty text after the last line end, now all on standard
    // error, because standard output belongs to the array.
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines[1].startsWith("[2/4] B: unchanged static 192.0.2.6 "), lines[1].constData());
    // "unchanged" is counted apart from "confirmed": 0A is confirmed, 0C not confirmed, 0D not
    // found and B unchanged. The dry run counts 0A and 0C as the two that would change.
    QCOMPARE(lines[4], dryRun ? QByteArray("4 devices: 2 would change, 1 unchanged, 1 not found")
                              : QByteArray("4 devices: 1 confirmed, 1 not confirmed, 1 not found, 0 not sent, "
                                           "1 unchanged"));
    const QByteArrayList received = simulator.received();
    const QByteArrayList commands = [&] {
        QByteArrayList found;
        for (const QByteArray &payload : received)
            if (payload.contains(" 5 "))
                found.append(payload.left(2));
        return found;
    }();
    // Three rounds as in setFrom_configuresEveryDeviceInOnePass, but 0B is left out of each, since
    // its row changes nothing.
    QCOMPARE(commands, dryRun ? QByteArrayList() : QByteArrayList({"0A", "0C", "0A", "0C", "0A", "0C"}));
}

void TestCtlCommands::setFrom_refusesTwinRowsByTheirLines_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("line"); // of the row of 00A1B2

    // The empty line counts although it holds no row: header 1, 0C 2, empty 3, 00A1B2 4. Counting
    // rows instead of lines would send the user to the wrong place.
    QTest::newRow("CSV") << QByteArray("ID,DHCP,address,mask,gateway\n0C,1,,,\n\n00A1B2,1,,,\n") << 4;
    QTest::newRow("JSON") << QByteArray(
        "[\n  {\"id\": \"0C\", \"dhcp\": true, \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"},\n"
        "  {\"id\": \"00A1B2\", \"dhcp\": true, \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"}\n]\n")
                          << 3;
}

// A twin is found only once the search is over, and its row is refused as the file's own refusals are.
void TestCtlCommands::setFrom_refusesTwinRowsByTheirLines()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, line);

    SimulatorProcess simulator({"--device", "00A1B2,0,192.0.2.5,255.255.255.0,192.0.2.1,Reception", "--device",
                                "00a1b2,0,192.0.2.6,255.255.255.0,192.0.2.1,Twin", "--device",
                                "0C,0,192.0.2.7,255.255.255.0,192.0.2.1,Lab"});
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(contents);
    file.close();

    const CtlRun refused = runCtl(simulator.links(), {"set", "--from", file.fileName()});
    QCOMPARE(refused.status, int(InvalidArguments));
    QVERIFY(refused.output.isEmpty());
    QCOMPARE(refused.errors, "korvelctl: " + file.fileName().toUtf8() + ": line " + QByteArray::number(line)
                                 + ": Another device answers to ID 00A1B2, at 127.0.0.1 on lo (as 00a1b2). The new "
                                   "settings would reach both.\nNothing was sent; --force sends these settings "
                                   "anyway.\n");
    const QByteArrayList received = simulator.received();
    // 0C has no twin and could be configured, but it is sent nothing either: one refused row holds
    // back the file.
    QVERIFY(std::none_of(received.begin(), received.end(),
                         [](const QByteArray &payload) { return payload.contains(" 5 "); }));
}

// What list --format json writes, edited, is a settings file as its CSV is.
void TestCtlCommands::listJson_goesBackThroughSetFrom()
{
    // The names hold quotes, brackets and braces. They stand inside JSON strings and must not be
    // taken for the structure of the file when it is read back.
    SimulatorProcess simulator({"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,First, \"east\" [1]", "--device",
                                "000B,0,192.0.2.6,255.255.255.0,192.0.2.1,Second {x}"});
    const CtlRun list = runCtl(simulator.links(), {"list", "--format", "json", "--wait", "0.05"});
    QCOMPARE(list.status, int(Success));
    QByteArray edited = list.output;
    QVERIFY2(edited.contains("\"192.0.2.6\""), edited.constData());
    // The quotes belong to the pattern, so it matches a whole value. The check before it makes
    // sure there is something to replace; otherwise the file would go back unedited.
    edited.replace("\"192.0.2.6\"", "\"192.0.2.60\"");
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(edited);
    file.close();

    const CtlRun restored = runCtl(simulator.links(), {"set", "--from", file.fileName()});
    QCOMPARE(restored.status, int(Success));
    // The row left as listed is the device's settings already: it is sent nothing.
    QCOMPARE(restored.output,
             QByteArray("[1/2] 0A: unchanged DHCP\n"
                        "[2/2] 000B: confirmed static 192.0.2.60 255.255.255.0 192.0.2.1\n"
                        "2 devices: 1 confirmed, 0 not confirmed, 0 not found, 0 not sent, 1 unchanged\n"));
    QVERIFY(simulator.log().contains("applied 000B static 192.0.2.60 255.255.255.0 192.0.2.1"));
}

// The line on stderr is for people; a script reads the object. Nothing is sent.
void TestCtlCommands::suggestJson_ofADeviceInReach_saysSoOnStdout()
{
    SimulatorProcess simulator({"--device", "0A,0,127.0.0.5,255.0.0.0,127.0.0.1,Near"});
    const CtlRun run = CtlProgram([port = simulator.port()] { return loopbackLinksWithNetwork(port); }, 80,
                                  LoopbackRoute::target, CtlTimings)
                           .run({"suggest", "0A", "--format", "json", "--wait", "0.1"});
    QCOMPARE(run.status, int(Success));
    // The comparison is by bytes, so it also fixes the order of the keys and that the object
    // stands on a line of its own. It is a single object here, not an array as with list and set.
    QCOMPARE(run.output, QByteArray(R"({"id": "0A", "reachable": true, "dhcp": false, "address": "127.0.0.5", )"
                                    R"("mask": "255.0.0.0", "gateway": "127.0.0.1", "interface": "lo"})"
                                    "\n"));
    QCOMPARE(run.errors, QByteArray("korvelctl: 0A can be reached already: nothing to suggest\n"));
    // suggest has to search for the device, so datagrams are expected. What must not be among them
    // is a command, marked by its 5.
    const QByteArrayList received = simulator.received();
    QVERIFY(std::none_of(received.begin(), received.end(),
                         [](const QByteArray &payload) { return payload.contains(" 5 "); }));
}

// This main creates an application object without a user interface, so the tests run where there
// is no display. The moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestCtlCommands)
#include "tst_ctlcommands.moc"
