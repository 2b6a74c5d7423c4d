/*
 * Drives the window's IPv4 page with real clicks and key strokes and checks three results: what
 * the widgets show, which datagrams leave, and which message boxes appear. Most tests start a
 * device simulator as a process, build the window on the simulator's network, add a watcher that
 * answers the boxes, click a listed device, edit, and press Save. The simulator's log then tells
 * what was sent, and the watcher's records tell what the user was told. Two tests play the device
 * inside the test process instead, to get silence or failing sends. Simulator, window and watcher
 * are members that each test fills anew and cleanup empties.
 */
#include "kernelsockets.h"
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
#include "windowcontrols.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

using namespace WindowControls;

// As QTRY_COMPARE and QTRY_VERIFY, but looking again every few milliseconds instead of every 50: what these
// tests wait for mostly comes within one such step, and every row waits for several things.
#define SOON_COMPARE(actual, expected, ms)                                                                             \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, ms);                                             \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
// The condition is evaluated again after the wait, so a timeout fails with QVERIFY's usual
// message, and the condition must bear being run many times. A failed check returns from the
// enclosing function, so the macro fits only functions returning void, and in a helper it leaves
// just the helper.
#define SOON_VERIFY(condition, ms)                                                                                     \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return bool(condition); }, ms);                                                    \
        QVERIFY(condition);                                                                                            \
    } while (false)

namespace {

// Gives a command as it travels: the text plus one zero byte that counts as part of the datagram.
// "0A 5 1" is 6 characters and becomes 7 bytes, so a comparison also fails when only the
// terminator is missing.
QByteArray withZero(const QByteArray &text)
{
    // The zero is appended as a character. Written inside a string literal it would be lost, since
    // QByteArray built from a C string stops at the first zero.
    return QByteArray(text).append('\0');
}

// No simulator here answers the IPv6 query, and no test looks at what the window makes of a reply: each
// click on a device would otherwise sit out the whole wait for it.
constexpr InspectionTimings NoIPv6Reply{ShortDeviceTimings.inspection.bound, std::chrono::milliseconds(1)};

// A device here confirms with a single reply: the copies need no spacing, but where a twin answers too.
constexpr DeviceTimings EditorTimings{
    {std::chrono::milliseconds(1), ShortDeviceTimings.save.confirmation}, NoIPv6Reply, ShortDeviceTimings.twinGrace};
// Differs from EditorTimings only in the save part, which is taken over whole, so the three copies
// of a command keep their spacing while two devices answer them.
constexpr DeviceTimings TwinTimings{ShortDeviceTimings.save, NoIPv6Reply, ShortDeviceTimings.twinGrace};

// Where nothing can confirm, the window asks every round until the last: the same rounds, shorter.
constexpr DeviceTimings UnconfirmedTimings{
    {EditorTimings.save.sendPause, {std::chrono::milliseconds(30), EditorTimings.save.confirmation.rounds}},
    EditorTimings.inspection,
    EditorTimings.twinGrace};

} // namespace

// Qt Test runs each private slot as a test of its own, except those with reserved names or ending
// in _data. A _data slot supplies rows to the slot named like it without the suffix, which then
// runs once per row, with cleanup after each one. Renaming one half of such a pair breaks the link
// between them.
class TestIPv4Editor : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void typing_normalisesIntoTheEditAndTheRecord();
    void rejectedText_turnsRedAndKeepsTheRecord();
    void save_isOfferedOnlyWhenWhatItSendsIsShown();
    void dhcpPair_flipsTheRecordAndTheCommand();
    void panel_followsTheShownDevicesDhcpFlag();
    void save_sendsThreeIdenticalCommandsThenConfirms();
    void save_withoutSelection_doesNothing();
    void save_goesToTheDestinationWhateverWasReceived();
    void save_warnsWhenTheDeviceDoesNotConfirm_data();
    void save_warnsWhenTheDeviceDoesNotConfirm();
    void save_thatTheDeviceDoesNotConfirm_namesWhatDiffers_data();
    void save_thatTheDeviceDoesNotConfirm_namesWhatDiffers();
    void save_confirmsADeviceThatFirstReportsItsOldSettings();
    void save_warnsWhenNoReplyConfirms();
    void savedSettings_showInTheNextSearch();
    void confirmedSave_showsTheConfirmedSettings_data();
    void confirmedSave_showsTheConfirmedSettings();
    void refusedSend_showsTheErrorNotTheSuccess_data();
    void refusedSend_showsTheErrorNotTheSuccess();
    void midTextEdit_givesWhatWasTyped_data();
    void midTextEdit_givesWhatWasTyped();
    void refusedEdit_saysWhyInItsTooltip();
    void cutOffSettings_askBeforeSaving_data();
    void cutOffSettings_askBeforeSaving();
    void twinOnTheLink_isAskedAboutAndNamedAfterSave_data();
    void twinOnTheLink_isAskedAboutAndNamedAfterSave();
    void hostQuietUntilTheCommand_isNamedAfterSaveInsteadOfSuccess();

private:
    void startWindow(const QStringList &devices);
    void startWindow(const QStringList &devices, QMessageBox::StandardButton answer,
                     const DeviceTimings &timings = EditorTimings);
    void clickDevice(int row);
    void retype(const char *edit, const QString &text);
    void save();
    // Looks the edit up by object name at any depth in the window. A name that matches nothing
    // gives a null pointer, which the callers use unchecked, so the names must follow the form.
    QLineEdit *edit(const char *name) const { return window->findChild<QLineEdit *>(name); }
    QPushButton *saveButton() const { return window->findChild<QPushButton *>("IPv4Save_BTN"); }
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    // Needed wherever a test proves that something was not sent: it replaces a fixed sleep with a
    // known point in the simulator's log.
    void readEverythingSent();

    // Held as members, not locals, so that cleanup can end them even when a failed check has left
    // the test early.
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

// Qt Test calls this after every test and every data row, passed or failed.
void TestIPv4Editor::cleanup()
{
    // The window goes first, while the simulator it talks to and the watcher of its boxes still
    // exist. Resetting a pointer that a test never filled does nothing.
    window.reset();
    simulator.reset();
    boxes.reset();
}

// The test devices live on loopback, and a loopback address makes Save ask
// first: unless a test says otherwise, the answer is Yes.
void TestIPv4Editor::startWindow(const QStringList &devices)
{
    startWindow(devices, QMessageBox::Yes);
}

// Leaves the window shown with each device listed, so a following clickDevice finds its row. Tests
// that need other simulator options than --device repeat these steps themselves.
void TestIPv4Editor::startWindow(const QStringList &devices, QMessageBox::StandardButton answer,
                                 const DeviceTimings &timings)
{
    QStringList arguments;
    // Every device becomes an option and its value: two devices give four arguments.
    for (const QString &device : devices)
        arguments << "--device" << device;
    // The simulator has to exist before the window, because the window is built on the network the
    // simulator hands out.
    simulator = std::make_unique<SimulatorProcess>(arguments);
    // Nothing listens on port 9 of 127.0.0.250: every web probe is refused at once.
    window = std::make_unique<TMain_Dlg>(simulator->network(9), QuickListTimings, timings);
    // In place before the window is shown, so no box can come up unwatched.
    boxes = std::make_unique<MessageBoxWatcher>(answer);
    window->show();
    // The first datagram is the search the window sends by itself. Waiting for it separately tells
    // a window that never asked from one that did not list the replies.
    QVERIFY(simulator->waitForReceived(1));
    // The time allowed grows with the number of devices, on top of a fixed three seconds.
    SOON_COMPARE(list()->count(), int(devices.size()), ticksMs(int(devices.size())) + 3000);
}

// Selecting a device also makes the window send it an IPv6 query. After startWindow and one click
// the simulator has therefore been sent two datagrams, and the tests count on from there.
void TestIPv4Editor::clickDevice(int row)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget. The row must exist already.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    // Lets everything the click queued run before the page is turned.
    QCoreApplication::processEvents();
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
}

// Uses key events instead of setText, so the edit's own handling runs on every character just as
// for a user. On the way the edit is empty and then holds partial addresses; only the state after
// the last key matters to the callers.
void TestIPv4Editor::retype(const char *name, const QString &text)
{
    QLineEdit *target = edit(name);
    target->setFocus();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

void TestIPv4Editor::save()
{
    // A disabled button ignores clicks, and the test would fail only later, on a missing command.
    // This check reports the real cause.
    QVERIFY(saveButton()->isEnabled());
    // The click is delivered directly and not queued, so Save has done its sending by the time
    // this returns. readEverythingSent depends on that.
    QTest::mouseClick(saveButton(), Qt::LeftButton);
}

// Save has returned, so all it sent is queued at the simulator before a datagram sent now: once the
// simulator has read that one, its log holds everything the window sent.
void TestIPv4Editor::readEverythingSent()
{
    LoopbackDevice marker;
    // 10 is the length of "after save", so this checks that the whole datagram was accepted.
    QCOMPARE(marker.socket.writeDatagram("after save", QHostAddress::LocalHost, simulator->port()), 10);
    // Datagrams wait in one queue at the simulator's port, so the marker is read after everything
    // queued before it.
    SOON_VERIFY(simulator->received().contains("after save"), 3000);
}

void TestIPv4Editor::typing_normalisesIntoTheEditAndTheRecord()
{
    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);

    // Each part loses its leading zeros while it is typed: 001 ends as 1 and 010 as 10.
    retype("IPv4Address_ED", "192.168.001.010");
    QCOMPARE(edit("IPv4Address_ED")->text(), QStringLiteral("192.168.1.10"));
    // A space is dropped on entry and must leave both the text and the background as they were.
    QTest::keyClick(edit("IPv4Address_ED"), Qt::Key_Space);
    QCOMPARE(edit("IPv4Address_ED")->text(), QStringLiteral("192.168.1.10"));
    QVERIFY(edit("IPv4Address_ED")->palette().color(QPalette::Base) != RefusedBackground);

    save();
    // Five datagrams: the search, the IPv6 query of the click, and three copies of the command.
    QVERIFY(simulator->waitForReceived(5));
    // value(0) gives an empty array when no command came, so the test fails with a comparison
    // instead of an out-of-range access.
    QCOMPARE(simulator->receivedCommands().value(0), withZero("0A 5 0 192.168.1.10 255.255.255.0 127.0.0.1"));
}

void TestIPv4Editor::rejectedText_turnsRedAndKeepsTheRecord()
{
    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);

    // Three parts are no address. The text stays as typed so it can be completed, but it must not
    // reach the record.
    retype("IPv4Address_ED", "192.168.1");
    QCOMPARE(edit("IPv4Address_ED")->text(), QStringLiteral("192.168.1"));
    QCOMPARE(edit("IPv4Address_ED")->palette().color(QPalette::Base), RefusedBackground);
    QVERIFY(!saveButton()->isEnabled());

    clickDevice(0); // the captions show the record
    QCOMPARE(window->findChild<QLabel *>("IPv4Address_ST")->text(), QStringLiteral("127.0.0.5"));
    QVERIFY(edit("IPv4Address_ED")->palette().color(QPalette::Base) != RefusedBackground);
    QVERIFY(saveButton()->isEnabled());
}

void TestIPv4Editor::save_isOfferedOnlyWhenWhatItSendsIsShown()
{
    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);

    // 253 is 11111101 in binary, so this mask has a zero between ones and is refused.
    retype("IPv4SubnetMask_ED", "255.255.255.253");
    QVERIFY(!saveButton()->isEnabled());
    // A valid entry in one edit must not enable Save while another is still refused: the button
    // depends on all three together.
    retype("IPv4Gateway_ED", "127.0.0.2");
    QCOMPARE(edit("IPv4Gateway_ED")->text(), QStringLiteral("127.0.0.2"));
    QVERIFY(!saveButton()->isEnabled()); // the mask edit is still red
    retype("IPv4SubnetMask_ED", "255.255.0.0");
    QVERIFY(saveButton()->isEnabled());

    // Refuses the address on purpose, to show that choosing DHCP enables Save although the red
    // text is still there.
    retype("IPv4Address_ED", "1.2.3");
    QVERIFY(!saveButton()->isEnabled());
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPYes_RB"), Qt::LeftButton);
    QVERIFY(saveButton()->isEnabled()); // the DHCP command uses no edit
}

// Saves twice from one window, first static and then DHCP, to show that each radio button changes
// both the panel and the form of the command.
void TestIPv4Editor::dhcpPair_flipsTheRecordAndTheCommand()
{
    startWindow({"0A,1,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);
    auto *yes = window->findChild<QRadioButton *>("IPv4DHCPYes_RB");
    auto *no = window->findChild<QRadioButton *>("IPv4DHCPNo_RB");
    auto *panel = window->findChild<QWidget *>("IPv4Address_Panel");
    QVERIFY(yes->isChecked());

    // Only the flag is switched. The addresses are left as the device reported them, and the first
    // command must carry them.
    QTest::mouseClick(no, Qt::LeftButton);
    QVERIFY(no->isChecked());
    QVERIFY(panel->isEnabled());
    save();
    // reports() leaves out the question that the loopback address raises, and counts only the
    // boxes telling the outcome. Waiting here ends the first Save before the pair is switched
    // again.
    SOON_COMPARE(boxes->reports().size(), 1, 5000);

    QTest::mouseClick(yes, Qt::LeftButton);
    QVERIFY(!panel->isEnabled());
    save();
    SOON_COMPARE(boxes->reports().size(), 2, 5000);

    QVERIFY(simulator->waitForReceived(8));
    const QByteArrayList commands = simulator->receivedCommands();
    QCOMPARE(commands.size(), 6);
    // Each Save sends three copies, so indexes 0 to 2 are the static command and 3 to 5 the DHCP
    // one; the first of each group is checked.
    QCOMPARE(commands[0], withZero("0A 5 0 127.0.0.5 255.255.255.0 127.0.0.1"));
    QCOMPARE(commands[3], withZero("0A 5 1"));
}

// The panel must follow the device shown and not just a change of the radio buttons. The first
// click is the telling one, as a handler hung only on their toggling would never run.
void TestIPv4Editor::panel_followsTheShownDevicesDhcpFlag()
{
    startWindow({"0A,1,127.0.0.5,255.255.255.0,127.0.0.1,dhcp", "0B,0,127.0.0.6,255.255.255.0,127.0.0.1,static"});
    auto *panel = window->findChild<QWidget *>("IPv4Address_Panel");
    // As laid out, before any device is shown (the disabled page hides it).
    QVERIFY(!panel->testAttribute(Qt::WA_ForceDisabled));

    clickDevice(0); // YES was already checked: the pair does not change
    QVERIFY(!panel->isEnabled());
    clickDevice(1);
    QVERIFY(panel->isEnabled());
    clickDevice(0);
    QVERIFY(!panel->isEnabled());
}

void TestIPv4Editor::save_sendsThreeIdenticalCommandsThenConfirms()
{
    // The program's pause between the copies, to see it kept.
    DeviceTimings timings = EditorTimings;
    // Only the pause between copies is the program's own. The other waits stay short so the test
    // remains quick.
    timings.save.sendPause = ProgramDeviceTimings.save.sendPause;
    startWindow({"00a1b2,0,127.0.0.5,255.255.255.0,127.0.0.1,x"}, QMessageBox::Yes, timings);
    clickDevice(0);
    save();

    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Information);
    QCOMPARE(boxes->reports()[0].text, QStringLiteral("The new IP settings have been saved successfully."));
    // A single button: the box informs and asks nothing.
    QCOMPARE(boxes->reports()[0].buttons, 1);
    // No override cursor may be left once Save is over, or the whole application would keep it.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The search, the IPv6 query, three commands, then the confirming request.
    QVERIFY(simulator->waitForReceived(6));
    // The ID goes out in the letter case the device reported, here lower case.
    const QByteArray expected = withZero("00a1b2 5 0 127.0.0.5 255.255.255.0 127.0.0.1");
    QCOMPARE(simulator->receivedCommands(), QByteArrayList({expected, expected, expected}));
    const QByteArrayList payloads = simulator->received();
    const QList<qint64> times = simulator->receivedAtMs();
    // The pauses are timed where the simulator reads the sends, which a busy machine may delay by a
    // scheduling slice; without them the sends come well under a millisecond apart.
    const qint64 leastGap = timings.save.sendPause.count() * 3 / 5;
    // Index 0 is the search, 1 the IPv6 query, and 2 to 4 the commands. The loop therefore
    // measures the two gaps between commands, 2 to 3 and 3 to 4, against three fifths of the
    // pause; a pause of 100 ms would have to show at least 60.
    for (int gap = 3; gap < 5; ++gap)
        QVERIFY2(times[gap] - times[gap - 1] >= leastGap, qPrintable(QString::number(times[gap] - times[gap - 1])));
    // Asked on a socket of its own: the window's endpoint keeps its queue and port.
    QCOMPARE(payloads.mid(5), QByteArrayList{"0 1 "});
    const QByteArrayList senders = simulator->senders();
    // The last command comes from the same address and port as the IPv6 query, the confirming
    // request after it from another port.
    QCOMPARE(senders[4], senders[1]);
    QVERIFY(senders[5] != senders[1]);
    // Time for anything surplus to show up: a second box, or a second list entry made from the
    // reply to the confirming request.
    QTest::qWait(200);
    QCOMPARE(boxes->reports().size(), 1);
    QCOMPARE(list()->count(), 1);
}

// A new search drops the selection, so Save has no device to address and must neither send nor
// show a box.
void TestIPv4Editor::save_withoutSelection_doesNothing()
{
    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    // The third datagram is the second search, after the first one and the IPv6 query of the
    // click.
    QVERIFY(simulator->waitForReceived(3));
    // The page is disabled after a search; force the button's way in anyway.
    window->findChild<QTabWidget *>("PageControl1")->setEnabled(true);
    save();
    // Without this marker the empty command list below could just mean that the simulator had not
    // read them yet.
    readEverythingSent();
    QVERIFY(simulator->receivedCommands().isEmpty());
    QVERIFY(boxes->reports().isEmpty());
}

void TestIPv4Editor::save_goesToTheDestinationWhateverWasReceived()
{
    startWindow({"0A,1,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);
    // Makes sure the IPv6 query is logged, as its sender is looked up next.
    QVERIFY(simulator->waitForReceived(2));

    // A datagram read from anyone else changes nothing about where Save goes.
    const QByteArray window = simulator->senders().value(1);
    // A sender is logged as address and port joined by a colon, so it is split at the last one.
    // The local name hides the window member up to the end of this test.
    const QHostAddress address(QString::fromLatin1(window.left(window.lastIndexOf(':'))));
    LoopbackDevice other;
    other.socket.writeDatagram("not a device", address, window.mid(window.lastIndexOf(':') + 1).toUShort());
    // Several poll intervals, so the stray datagram has been read before Save runs; otherwise the
    // test would show nothing.
    QTest::qWait(int(5 * QuickListTimings.pollInterval.count())); // a tick reads it
    save();
    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].text, QStringLiteral("The new IP settings have been saved successfully."));
    // Exactly three copies at the simulator, together with the idle stranger below, show that no
    // copy was sent elsewhere.
    QCOMPARE(simulator->receivedCommands(), QByteArrayList(3, withZero("0A 5 1")));
    QVERIFY(other.idle());
}

// Each row asks for the opposite of what the device holds. The text must name first what was sent
// and then what is still reported, with addresses on the sent side only for static settings.
void TestIPv4Editor::save_warnsWhenTheDeviceDoesNotConfirm_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("warning");
    QTest::newRow("static settings ignored")
        << false
        << QStringLiteral("The new IP settings were sent (static address 127.0.0.66, subnet mask 255.255.255.0, "
                          "gateway 127.0.0.1), but the device still reports DHCP, with address 127.0.0.5, subnet "
                          "mask 255.255.255.0, gateway 127.0.0.1.");
    QTest::newRow("DHCP ignored")
        << true
        << QStringLiteral("The new IP settings were sent (DHCP), but the device still reports static address "
                          "127.0.0.5, subnet mask 255.255.255.0, gateway 127.0.0.1.");
}

void TestIPv4Editor::save_warnsWhenTheDeviceDoesNotConfirm()
{
    QFETCH(bool, dhcp);
    QFETCH(QString, warning);
    const QString device = dhcp ? "0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"
                                : "0A,1,127.0.0.5,255.255.255.0,127.0.0.1,x";
    // The simulated device goes on answering searches but does not take its commands, so every
    // confirming reply shows the old settings. The extra option is why startWindow is not used.
    simulator = std::make_unique<SimulatorProcess>(QStringList{"--device", device, "--ignore-commands", "0A"});
    // No reply can match, so Save goes through all its rounds; these timings keep each one short.
    // The search at the start adds one more request to the count at the end.
    window = std::make_unique<TMain_Dlg>(simulator->network(9), QuickListTimings, UnconfirmedTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    SOON_COMPARE(list()->count(), 1, 3000);
    clickDevice(0);
    QTest::mouseClick(window->findChild<QRadioButton *>(dhcp ? "IPv4DHCPYes_RB" : "IPv4DHCPNo_RB"), Qt::LeftButton);
    // Typed after the radio click, because the panel with the edits is disabled while DHCP is
    // chosen.
    if (!dhcp)
        retype("IPv4Address_ED", "127.0.0.66");
    save();

    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes->reports()[0].text, warning);
    QCOMPARE(boxes->reports()[0].buttons, 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Asked again every round until the last.
    QCOMPARE(simulator->received().count("0 1 "), 1 + UnconfirmedTimings.save.confirmation.rounds);
}

// The longer text below the warning lists just the fields that differ, each with the reported
// value first and the sent one second.
void TestIPv4Editor::save_thatTheDeviceDoesNotConfirm_namesWhatDiffers_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("address"); // typed in before Save; none under DHCP
    QTest::addColumn<QString>("differences");
    QTest::newRow("address") << "0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x" << false << "127.0.0.66"
                             << QStringLiteral(
                                    "Different from what was sent: the address (127.0.0.5 instead of 127.0.0.66).");
    QTest::newRow("DHCP and address")
        << "0A,1,127.0.0.5,255.255.255.0,127.0.0.1,x" << false << "127.0.0.66"
        << QStringLiteral("Different from what was sent: DHCP (on instead of off) and the address (127.0.0.5 "
                          "instead of 127.0.0.66).");
    // A DHCP command carries no addresses, so there is nothing to compare but the flag.
    QTest::newRow("DHCP only, when DHCP was sent")
        << "0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x" << true << QString()
        << QStringLiteral("Different from what was sent: DHCP (off instead of on).");
    // A device's text stays text below the message too.
    QTest::newRow("a gateway that looks like markup")
        << "0A,0,127.0.0.5,255.255.255.0,<b>gw</b>,x" << false << "127.0.0.66"
        << QStringLiteral("Different from what was sent: the address (127.0.0.5 instead of 127.0.0.66) and the "
                          "gateway (<b>gw</b> instead of 127.0.0.1).");
}

void TestIPv4Editor::save_thatTheDeviceDoesNotConfirm_namesWhatDiffers()
{
    QFETCH(QString, device);
    QFETCH(bool, dhcp);
    QFETCH(QString, address);
    QFETCH(QString, differences);
    simulator = std::make_unique<SimulatorProcess>(QStringList{"--device", device, "--ignore-commands", "0A"});
    window = std::make_unique<TMain_Dlg>(simulator->network(9), QuickListTimings, UnconfirmedTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    SOON_COMPARE(list()->count(), 1, 3000);
    clickDevice(0);
    QTest::mouseClick(window->findChild<QRadioButton *>(dhcp ? "IPv4DHCPYes_RB" : "IPv4DHCPNo_RB"), Qt::LeftButton);
    if (!address.isEmpty()) {
        retype("IPv4Address_ED", address);
        // The last row's device reports a gateway that is no IPv4 address, and this puts in one
        // that Save can send. For the other rows it retypes the value already there.
        retype("IPv4Gateway_ED", "127.0.0.1");
    }
    save();

    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Warning);
    QVERIFY(boxes->reports()[0].text.contains(QStringLiteral("but the device still reports")));
    // Compared whole, so a field named without need fails the row as well as a missing one. In the
    // last row the tags must come through letter for letter.
    QCOMPARE(boxes->reports()[0].informativeText, differences);
}

// An old answer in the first round must not end in a warning while rounds remain. Only the DHCP
// flag changes here and the addresses stay, so the flag alone tells the old reply from the new
// one.
void TestIPv4Editor::save_confirmsADeviceThatFirstReportsItsOldSettings()
{
    simulator = std::make_unique<SimulatorProcess>(
        QStringList{"--device", "0A,1,127.0.0.5,255.255.255.0,127.0.0.1,x", "--apply-late", "0A"});
    window = std::make_unique<TMain_Dlg>(simulator->network(9), QuickListTimings, EditorTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    SOON_COMPARE(list()->count(), 1, 3000);
    clickDevice(0);
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPNo_RB"), Qt::LeftButton);
    save();

    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Information);
    QCOMPARE(boxes->reports()[0].text, QStringLiteral("The new IP settings have been saved successfully."));
    // The first request got the old settings, the second the new ones.
    QCOMPARE(simulator->received().count("0 1 "), 1 + 2);
}

void TestIPv4Editor::save_warnsWhenNoReplyConfirms()
{
    // Played in-process, the device cannot answer while Save holds the window.
    LoopbackDevice device;
    // The links come from the in-process device, so the search goes to its socket and the test
    // reads it by hand.
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{device.network().links, 9}, QuickListTimings,
                                         UnconfirmedTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    // The search must be taken before the reply is given, and it also must not be left in the
    // queue that is compared at the end.
    QCOMPARE(device.take().data(), QByteArray("0 1 "));
    // The device reports DHCP, so Save without any edit sends the short command and asks nothing
    // first.
    device.answer("0A 1 127.0.0.5 255.255.255.0 127.0.0.1 x");
    SOON_COMPARE(list()->count(), 1, 3000);
    clickDevice(0);
    save();

    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes->reports()[0].text,
             QStringLiteral("The new IP settings were sent (DHCP), but the device has not confirmed them yet. "
                            "A new search in a few seconds will show whether it took them."));
    // Save has returned: everything it sent is queued already.
    QByteArrayList received;
    // idle(0) does not wait: everything is queued already, and the loop only empties the queue.
    while (!device.idle(0))
        received << device.take().data();
    // Order matters in this comparison: the IPv6 query of the click, three copies of the command,
    // then one request for each round.
    QByteArrayList expected{"0A 6 IPv6", withZero("0A 5 1"), withZero("0A 5 1"), withZero("0A 5 1")};
    for (int round = 0; round < UnconfirmedTimings.save.confirmation.rounds; ++round)
        expected << "0 1 ";
    QCOMPARE(received, expected);
}

// Shows that the device itself took the settings: the second search fills the captions from fresh
// replies and not from what the window remembered.
void TestIPv4Editor::savedSettings_showInTheNextSearch()
{
    startWindow({"0A,1,127.0.0.5,255.255.255.0,127.0.0.1,x", "0B,1,127.0.0.6,255.255.255.0,127.0.0.1,y"});
    clickDevice(1);
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPNo_RB"), Qt::LeftButton);
    // Only the second device is changed. The first is checked at the end, so a command taken by
    // both would be noticed.
    retype("IPv4Address_ED", "127.0.0.66");
    save();
    SOON_COMPARE(boxes->reports().size(), 1, 5000);

    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    SOON_COMPARE(list()->count(), 2, 3000);
    clickDevice(1);
    QCOMPARE(window->findChild<QLabel *>("IPv4DHCP_ST")->text(), QStringLiteral("NO"));
    QCOMPARE(window->findChild<QLabel *>("IPv4Address_ST")->text(), QStringLiteral("127.0.0.66"));
    clickDevice(0);
    QCOMPARE(window->findChild<QLabel *>("IPv4Address_ST")->text(), QStringLiteral("127.0.0.5"));
    QCOMPARE(window->findChild<QLabel *>("IPv4DHCP_ST")->text(), QStringLiteral("YES"));
}

void TestIPv4Editor::confirmedSave_showsTheConfirmedSettings_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("shownDhcp");
    // The verdict and the link were for the address the device had: they go when it leaves it.
    QTest::addColumn<bool>("probeKept");

    QTest::newRow("a new address") << false << "192.0.2.66"
                                   << "192.0.2.1"
                                   << "NO" << false;
    QTest::newRow("a new gateway") << false << "192.0.2.5"
                                   << "192.0.2.9"
                                   << "NO" << true;
    // The device keeps the address it had, which it reports under DHCP.
    QTest::newRow("DHCP") << true << "192.0.2.5"
                          << "192.0.2.1"
                          << "YES" << true;
}

// After a confirmed Save the captions, the edits and the record must all hold the new settings
// without another search. The probe's results survive only if the address is still the one they
// were made for.
void TestIPv4Editor::confirmedSave_showsTheConfirmedSettings()
{
    QFETCH(bool, dhcp);
    QFETCH(QString, address);
    QFETCH(QString, gateway);
    QFETCH(QString, shownDhcp);
    QFETCH(bool, probeKept);
    WebInterfaces web;
    // Both the old and the new address are opened, since the last click probes whichever one the
    // device has after Save.
    QVERIFY(web.open("192.0.2.5"));
    QVERIFY(web.open("192.0.2.66"));
    simulator = std::make_unique<SimulatorProcess>(QStringList{"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,x"});
    window = std::make_unique<TMain_Dlg>(simulator->network(web.port()), QuickListTimings, EditorTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes); // also to the address outside the link
    window->show();
    SOON_COMPARE(list()->count(), 1, 3000);
    clickDevice(0);
    // Reads the label at the time of each call, so the same name gives the text before Save here
    // and the text after it below.
    const auto shown = [this](const char *name) { return window->findChild<QLabel *>(name)->text(); };
    const QString verdict = shown("IPv4Status_ST");
    const QString link = shown("IPv4WebLink_ST");
    // Guards the later comparison: if the link were empty from the start, kept and cleared would
    // look alike.
    QVERIFY(link.contains("192.0.2.5"));

    if (dhcp) {
        QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPYes_RB"), Qt::LeftButton);
    } else {
        retype("IPv4Address_ED", address);
        retype("IPv4Gateway_ED", gateway);
    }
    save();
    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].text, QStringLiteral("The new IP settings have been saved successfully."));

    QCOMPARE(shown("IPv4DHCP_ST"), shownDhcp);
    QCOMPARE(shown("IPv4Address_ST"), address);
    QCOMPARE(shown("IPv4SubnetMask_ST"), QStringLiteral("255.255.255.0"));
    QCOMPARE(shown("IPv4Gateway_ST"), gateway);
    // Either exactly the text from before Save or nothing; a stale verdict beside a new address
    // fails here.
    QCOMPARE(shown("IPv4Status_ST"), probeKept ? verdict : QString());
    QCOMPARE(shown("IPv4WebLink_ST"), probeKept ? link : QString());
    QCOMPARE(edit("IPv4Address_ED")->text(), address);
    QCOMPARE(window->findChild<QRadioButton *>("IPv4DHCPYes_RB")->isChecked(), dhcp);

    // The record holds them: the next click probes the address the device has now.
    clickDevice(0);
    QCOMPARE(shown("IPv4Address_ST"), address);
    QVERIFY2(shown("IPv4WebLink_ST").contains(address), qPrintable(shown("IPv4WebLink_ST")));
    // Selecting the device again brings no further box.
    QCOMPARE(boxes->reports().size(), 1);
}

// The first row leaves the reason empty because the wording is the system's own; the second
// compares the window's own text in full.
void TestIPv4Editor::refusedSend_showsTheErrorNotTheSuccess_data()
{
    QTest::addColumn<bool>("withInterface");
    QTest::addColumn<QString>("reason");
    // The system refuses datagrams to port 0, so every send of this window fails.
    QTest::newRow("refused by the system") << true << QString();
    QTest::newRow("no interface to send on") << false << QStringLiteral("no network interface can reach the devices");
}

void TestIPv4Editor::refusedSend_showsTheErrorNotTheSuccess()
{
    QFETCH(bool, withInterface);
    QFETCH(QString, reason);
    // Links aimed at port 0 give the first row its failing send. The second row also removes the
    // interfaces, so there is nothing to send on.
    DeviceLinks links = loopbackLinks(0);
    if (!withInterface)
        links.interfaces.clear();
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[links] { return links; }, 9}, QuickListTimings, EditorTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    // The window's socket is the only one of this process bound to every
    // address: a window aimed where nothing can be sent is reached this way.
    const quint16 port = KernelSockets::wildcardPortOfThisProcess();
    QVERIFY(port != 0);
    LoopbackDevice device;
    // The search cannot reach a device here, so a reply is sent unasked to the window's port, just
    // to have an entry that can be selected.
    device.socket.writeDatagram("0A 1 127.0.0.5 255.255.255.0 127.0.0.1 x", QHostAddress::LocalHost, port);
    SOON_COMPARE(list()->count(), 1, 3000);

    clickDevice(0); // renews the endpoint: aimed at port 0 again, and nobody answers
    save();
    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes->reports()[0].textFormat, Qt::PlainText);
    QVERIFY2(boxes->reports()[0].text.startsWith("The new IP settings could not be sent: "),
             qPrintable(boxes->reports()[0].text));
    // The prefix with its trailing space is 39 characters long, so more than 40 means that some
    // reason follows it.
    QVERIFY(boxes->reports()[0].text.size() > 40);
    if (!reason.isEmpty())
        QCOMPARE(boxes->reports()[0].text, "The new IP settings could not be sent: " + reason);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The device that supplied the entry must not receive anything either: the error has to mean
    // that nothing went out.
    QVERIFY(device.idle());
}

void TestIPv4Editor::midTextEdit_givesWhatWasTyped_data()
{
    // Steps: "caret N", "type TEXT", "key Delete|Backspace|Undo", "paste TEXT",
    // "select FROM LENGTH". Each starts from 10.77.0.5 in the address edit.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");

    QTest::newRow("digits before the last one") << QStringList{"caret 8", "type 12"} << "10.77.0.125" << 10;
    QTest::newRow("a digit in the second part") << QStringList{"caret 3", "type 1"} << "10.177.0.5" << 4;
    QTest::newRow("a leading zero vanishes, the caret stays")
        << QStringList{"caret 8", "type 0", "type 3"} << "10.77.0.35" << 9;
    QTest::newRow("a space vanishes, the caret stays") << QStringList{"caret 8", "type  4"} << "10.77.0.45" << 9;
    // The first part becomes 0010 for a moment and is cut back to 10; the caret must return to 0
    // and not move by the characters removed.
    QTest::newRow("leading zeros of the first part") << QStringList{"caret 0", "type 00"} << "10.77.0.5" << 0;
    QTest::newRow("delete") << QStringList{"caret 3", "key Delete"} << "10.7.0.5" << 3;
    QTest::newRow("backspace") << QStringList{"caret 5", "key Backspace", "type 8"} << "10.78.0.5" << 5;
    QTest::newRow("paste") << QStringList{"caret 8", "paste 24"} << "10.77.0.245" << 10;
    // The paste is a blank, a 1 and a blank. Without the blanks it turns the 0 into 10, and the
    // caret moves by one, from 6 to 7.
    QTest::newRow("paste with spaces") << QStringList{"caret 6", "paste  1 "} << "10.77.10.5" << 7;
    QTest::newRow("select and type") << QStringList{"select 3 2", "type 88"} << "10.88.0.5" << 5;
    // Both digits go in one undo step, and the caret returns to where the typing began.
    QTest::newRow("undo typing") << QStringList{"caret 8", "type 12", "key Undo"} << "10.77.0.5" << 8;
    QTest::newRow("undo a normalised keystroke")
        << QStringList{"caret 8", "type 1", "caret 9", "type 0", "caret 8", "type 0", "key Undo"} << "10.77.0.105" << 8;
    // One undo must take back the paste together with the removal of its blanks, not just one of
    // the two.
    QTest::newRow("undo a normalised paste") << QStringList{"caret 6", "paste  1 ", "key Undo"} << "10.77.0.5" << 6;
    QTest::newRow("undo twice") << QStringList{"caret 8", "type 12", "caret 3", "key Delete", "key Undo", "key Undo"}
                                << "10.77.0.5" << 8;
}

// Plays the steps of a row on the address edit and then saves, so the text shown, the caret and
// the command sent are all held against the same expectation.
void TestIPv4Editor::midTextEdit_givesWhatWasTyped()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, caret);

    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);
    // Mask and gateway must be valid too, or Save would stay disabled whatever happens in the
    // address edit.
    retype("IPv4SubnetMask_ED", "255.255.255.0");
    retype("IPv4Gateway_ED", "10.77.0.1");
    retype("IPv4Address_ED", "10.77.0.5");
    QLineEdit *address = edit("IPv4Address_ED");
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, 0);
        // Takes everything after the single separating space, so blanks belonging to the argument
        // survive: "type  4" types a blank and then 4.
        const QString argument = step.mid(verb.size() + 1);
        if (verb == "caret") {
            address->setCursorPosition(argument.toInt());
        } else if (verb == "type") {
            QTest::keyClicks(address, argument);
        } else if (verb == "paste") {
            // Pasting goes through the clipboard and the keyboard shortcut, so the edit receives
            // the text in one piece as from a user.
            QGuiApplication::clipboard()->setText(argument);
            QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
        } else if (verb == "select") {
            address->setSelection(argument.section(' ', 0, 0).toInt(), argument.section(' ', 1, 1).toInt());
        } else if (argument == "Undo") {
            QTest::keyClick(address, Qt::Key_Z, Qt::ControlModifier);
        } else {
            QTest::keyClick(address, argument == "Delete" ? Qt::Key_Delete : Qt::Key_Backspace);
        }
    }
    QCOMPARE(address->text(), text);
    QCOMPARE(address->cursorPosition(), caret);

    save();
    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QVERIFY(simulator->waitForReceived(5));
    QCOMPARE(simulator->receivedCommands().value(0),
             withZero(("0A 5 0 " + text + " 255.255.255.0 10.77.0.1").toLatin1()));
}

void TestIPv4Editor::refusedEdit_saysWhyInItsTooltip()
{
    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"});
    clickDevice(0);
    QCOMPARE(edit("IPv4Address_ED")->toolTip(), QString());

    retype("IPv4Address_ED", "10.77.0");
    QCOMPARE(edit("IPv4Address_ED")->toolTip(), QStringLiteral("Not a valid IPv4 address"));
    // Four parts, but 300 is above 255, the most a part can hold.
    retype("IPv4Gateway_ED", "10.77.0.300");
    QCOMPARE(edit("IPv4Gateway_ED")->toolTip(), QStringLiteral("Not a valid IPv4 address"));
    // 253 is 11111101 in binary: the ones of the mask are not in one run.
    retype("IPv4SubnetMask_ED", "255.255.253.0");
    QCOMPARE(edit("IPv4SubnetMask_ED")->toolTip(), QStringLiteral("Not a valid subnet mask"));

    QTest::keyClicks(edit("IPv4Address_ED"), ".5");
    QCOMPARE(edit("IPv4Address_ED")->toolTip(), QString());
}

void TestIPv4Editor::cutOffSettings_askBeforeSaving_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question"); // empty: none is asked
    QTest::addColumn<bool>("sent");

    const auto yes = QMessageBox::Yes;
    const auto no = QMessageBox::No;
    const QString loopback = "The address 127.0.0.1 is a loopback address, so the device would drop off the network.";
    const QString network = "The address 10.77.0.0 is the network address of the subnet 10.77.0.0/24, so the device "
                            "would drop off the network.";
    const QString outside = "The gateway 10.78.0.1 lies outside the device's subnet 10.77.0.0/24, so the device could "
                            "not reach other networks.";

    // Rows that expect no question carry the answer No: if one came up all the same, the command
    // would be held back and the row would fail.
    QTest::newRow("sound settings") << "10.77.0.5"
                                    << "255.255.255.0"
                                    << "10.77.0.1" << false << no << "" << true;
    QTest::newRow("no gateway") << "10.77.0.5"
                                << "255.255.255.0"
                                << "0.0.0.0" << false << no << "" << true;
    QTest::newRow("a /23 host ending in .255") << "10.77.0.255"
                                               << "255.255.254.0"
                                               << "10.77.0.1" << false << no << "" << true;
    QTest::newRow("loopback, No") << "127.0.0.1"
                                  << "255.0.0.0"
                                  << "0.0.0.0" << false << no << loopback << false;
    QTest::newRow("loopback, Yes") << "127.0.0.1"
                                   << "255.0.0.0"
                                   << "0.0.0.0" << false << yes << loopback << true;
    // All host bits are zero under this mask, which makes the address that of the subnet itself.
    QTest::newRow("network address, No") << "10.77.0.0"
                                         << "255.255.255.0"
                                         << "10.77.0.1" << false << no << network << false;
    QTest::newRow("gateway outside, Yes") << "10.77.0.5"
                                          << "255.255.255.0"
                                          << "10.78.0.1" << false << yes << outside << true;
    QTest::newRow("gateway outside, No") << "10.77.0.5"
                                         << "255.255.255.0"
                                         << "10.78.0.1" << false << no << outside << false;
    // The same check as korvelctl set's: a mask that leaves the device no one to reach.
    const QString singleHost = "The subnet mask 255.255.255.255 leaves the device alone in its subnet 10.77.0.5/32, "
                               "so the device would drop off the network.";
    // The gateway equals the address, so it lies within the subnet of one and the question is
    // about the mask alone.
    QTest::newRow("a /32 mask, No") << "10.77.0.5"
                                    << "255.255.255.255"
                                    << "10.77.0.5" << false << no << singleHost << false;
    QTest::newRow("a /32 mask, Yes") << "10.77.0.5"
                                     << "255.255.255.255"
                                     << "0.0.0.0" << false << yes << singleHost << true;
    QTest::newRow("a /31 pair with its gateway") << "10.77.0.5"
                                                 << "255.255.255.254"
                                                 << "10.77.0.4" << false << no << "" << true;
    // The address would be a poor one, but the DHCP command does not contain it, so there is
    // nothing to ask about.
    QTest::newRow("DHCP sends no address") << "0.0.0.0"
                                           << "255.255.255.0"
                                           << "0.0.0.0" << true << no << "" << true;
}

void TestIPv4Editor::cutOffSettings_askBeforeSaving()
{
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(bool, dhcp);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(bool, sent);

    // The answer of the row goes to the watcher, which gives it to any question Save raises.
    startWindow({"0A,0,127.0.0.5,255.255.255.0,127.0.0.1,x"}, answer);
    clickDevice(0);
    retype("IPv4Address_ED", address);
    retype("IPv4SubnetMask_ED", mask);
    retype("IPv4Gateway_ED", gateway);
    // Chosen last, since choosing DHCP disables the panel the edits are on.
    if (dhcp)
        QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPYes_RB"), Qt::LeftButton);
    save();

    // Here seen is used and not reports(), because the question itself must be counted. Without a
    // question the first box is already the outcome.
    if (question.isEmpty()) {
        SOON_COMPARE(boxes->seen.size(), 1, 5000);
        QCOMPARE(boxes->seen[0].icon, QMessageBox::Information);
    } else {
        // Yes gives two boxes, the question and the outcome; No leaves the question alone.
        SOON_COMPARE(boxes->seen.size(), sent ? 2 : 1, 5000);
        QCOMPARE(boxes->seen[0].icon, QMessageBox::Question);
        QCOMPARE(boxes->seen[0].text, question);
        QCOMPARE(boxes->seen[0].textFormat, Qt::PlainText);
        QCOMPARE(boxes->seen[0].buttons, 2);
        // No is the default, so pressing Enter without reading does not cut the device off.
        QCOMPARE(boxes->seen[0].defaultButton, QMessageBox::No);
    }
    if (sent) {
        QVERIFY(simulator->waitForReceived(5));
        const QByteArray command = dhcp ? "0A 5 1" : ("0A 5 0 " + address + " " + mask + " " + gateway).toLatin1();
        QCOMPARE(simulator->receivedCommands(), QByteArrayList(3, withZero(command)));
    } else {
        readEverythingSent();
        QVERIFY(simulator->receivedCommands().isEmpty());
        // Looked at again after the marker has come through, so a late box is caught as well.
        QCOMPARE(boxes->seen.size(), 1);
    }
}

// Rows differ in how the twin can be told from the listed device: by its address when the IDs are
// spelled alike, by its spelling when both answer from one address.
void TestIPv4Editor::twinOnTheLink_isAskedAboutAndNamedAfterSave_data()
{
    QTest::addColumn<QStringList>("devices"); // the listed device first, then its twin
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("warning"); // after Yes

    // Each answers from the address it holds: the twin from 127.0.0.2, on lo as the device.
    const QStringList sameId{"--device",
                             "00A1B2,0,127.0.0.1,255.0.0.0,127.0.0.254,Listed",
                             "--device",
                             "00A1B2,0,127.0.0.2,255.0.0.0,127.0.0.254,Twin",
                             "--answer-from-address",
                             "00A1B2"};
    const QString sameIdQuestion = "Another device answers to ID 00A1B2, at 127.0.0.2 on lo. The new settings would "
                                   "reach both. Send them anyway?";
    const QString sameIdWarning =
        "Two devices answer to ID 00A1B2: at 127.0.0.1 and 127.0.0.2. Check which one took the new settings.";
    // One simulator, two devices whose IDs differ in letter case: both answer from 127.0.0.1.
    const QStringList caseTwin{"--device", "00A1B2,0,127.0.0.5,255.0.0.0,127.0.0.254,Listed", "--device",
                               "00a1b2,0,127.0.0.6,255.0.0.0,127.0.0.254,Twin"};
    const QString caseQuestion = "Another device answers to ID 00A1B2, at 127.0.0.1 on lo (as 00a1b2). The new "
                                 "settings would reach both. Send them anyway?";
    // The address appears twice because one simulator answers for both, so only the spelling in
    // brackets tells them apart.
    const QString caseWarning = "Two devices answer to ID 00A1B2: at 127.0.0.1 and 127.0.0.1 (as 00a1b2). Check which "
                                "one took the new settings.";

    QTest::newRow("same ID at another address, No") << sameId << QMessageBox::No << sameIdQuestion << QString();
    QTest::newRow("same ID at another address, Yes") << sameId << QMessageBox::Yes << sameIdQuestion << sameIdWarning;
    QTest::newRow("ID in other letter case, No") << caseTwin << QMessageBox::No << caseQuestion << QString();
    QTest::newRow("ID in other letter case, Yes") << caseTwin << QMessageBox::Yes << caseQuestion << caseWarning;
    // The same value without its leading zeros is the same ID.
    const QStringList zerosTwin{"--device", "00A1B2,0,127.0.0.5,255.0.0.0,127.0.0.254,Listed", "--device",
                                "a1b2,0,127.0.0.6,255.0.0.0,127.0.0.254,Twin"};
    QTest::newRow("ID without its leading zeros, No")
        << zerosTwin << QMessageBox::No
        << QStringLiteral("Another device answers to ID 00A1B2, at 127.0.0.1 on lo (as a1b2). The new settings would "
                          "reach both. Send them anyway?")
        << QString();
}

// The command carries only the ID, so it would reach the twin too: Save asks first, No the
// default, and after Yes the outcome names both senders instead of the success message.
void TestIPv4Editor::twinOnTheLink_isAskedAboutAndNamedAfterSave()
{
    QFETCH(QStringList, devices);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(QString, warning);

    simulator = std::make_unique<SimulatorProcess>(devices);
    // Spaced copies of the command are wanted here, as each must be taken by two devices.
    window = std::make_unique<TMain_Dlg>(simulator->network(9), QuickListTimings, TwinTimings);
    boxes = std::make_unique<MessageBoxWatcher>(answer);
    window->show();
    // The twin must not become an entry of its own; it shows only in the tooltip of the listed
    // device.
    SOON_COMPARE(list()->count(), 1, 3000);
    // The twin's reply is read on a later tick than the device's: its entry's tooltip names it then.
    SOON_VERIFY(toolTipAt(list(), 0).contains("Another device answers to ID"), 3000);
    // Takes down the tooltip just looked at before the list is clicked.
    QToolTip::hideText();
    clickDevice(0);
    // DHCP: no settings that would cut the device off, so the twin is the only question.
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPYes_RB"), Qt::LeftButton);
    save();

    SOON_VERIFY(!boxes->seen.isEmpty(), 5000);
    QCOMPARE(boxes->seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes->seen[0].text, question);
    QCOMPARE(boxes->seen[0].textFormat, Qt::PlainText);
    QCOMPARE(boxes->seen[0].buttons, 2);
    QCOMPARE(boxes->seen[0].defaultButton, QMessageBox::No);
    if (answer == QMessageBox::No) {
        readEverythingSent();
        // Neither device may have applied anything. The marker was read after whatever the window
        // sent, so the log is complete at this point.
        QVERIFY(simulator->linesStartingWith("applied").isEmpty());
        QCOMPARE(simulator->receivedCommands(), QByteArrayList());
        QCOMPARE(boxes->seen.size(), 1);
        // With No the row is done; all that follows concerns the outcome after Yes.
        return;
    }
    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes->reports()[0].text, warning);
    QCOMPARE(boxes->reports()[0].textFormat, Qt::PlainText);
    QCOMPARE(boxes->seen.size(), 2); // the question and the warning: never the success message
    QCOMPARE(simulator->receivedCommands(), QByteArrayList(3, withZero("00A1B2 5 1")));
    // Each of the three sends was taken by both devices: the command carries only the ID.
    const QByteArrayList applied = simulator->waitForLinesStartingWith("applied", 6);
    QCOMPARE(applied.size(), 6);
    // devices[3] is the twin's description and its first six characters are the ID. The shorter
    // a1b2 occurs only in a row answered No, which has returned above.
    const QByteArray twinId = devices[3].left(6).toLatin1();
    // With one spelling all six lines read alike, so both counts are 6. With two spellings each
    // device accounts for three.
    QCOMPARE(applied.count("applied 00A1B2 dhcp"), twinId == "00A1B2" ? 6 : 3);
    QCOMPARE(applied.count("applied " + twinId + " dhcp"), twinId == "00A1B2" ? 6 : 3);
}

// A host that says nothing to the search, then answers with the settings sent as soon as it has heard them, before
// the device's own reply: the round is heard to its end, so the window names both instead of the success message.
void TestIPv4Editor::hostQuietUntilTheCommand_isNamedAfterSaveInsteadOfSuccess()
{
    // Options name a device by its ID's exact bytes, a command by any letter case: the quiet host takes the
    // device's command while the device ignores it and answers 50 ms after it.
    simulator = std::make_unique<SimulatorProcess>(
        QStringList{"--device", "00a1b2,0,127.0.0.9,255.0.0.0,127.0.0.254,Quiet", "--silent-until-command", "00a1b2",
                    "--answer-from", "00a1b2=127.0.0.2", "--device", "00A1B2,0,127.0.0.1,255.0.0.0,127.0.0.254,Listed",
                    "--ignore-commands", "00A1B2", "--reply-gap", "50"});
    window = std::make_unique<TMain_Dlg>(simulator->network(9), QuickListTimings, EditorTimings);
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    // Only the device is listed, as the other host has kept silent; nothing can therefore warn of
    // it before the command goes out.
    SOON_COMPARE(list()->count(), 1, 3000);
    clickDevice(0);
    // DHCP raises no question about addresses, so a question seen at the end could only be about a
    // twin.
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPYes_RB"), Qt::LeftButton);
    save();

    SOON_COMPARE(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Warning);
    // The quiet host is named first, with its spelling in brackets because that differs from the
    // listed ID; the device's own reply comes later.
    QCOMPARE(boxes->reports()[0].text, QStringLiteral("Two devices answer to ID 00A1B2: at 127.0.0.2 (as 00a1b2) and "
                                                      "127.0.0.1. Check which one took the new settings."));
    QCOMPARE(boxes->seen.size(), 1); // no question before, and never the success message
    // Only the quiet host applied the three copies, so the settings reported as sent are its own
    // and must not pass for the device's confirmation.
    QCOMPARE(simulator->waitForLinesStartingWith("applied", 3), QByteArrayList(3, "applied 00a1b2 dhcp"));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestIPv4Editor)
#include "tst_ipeditor.moc"
