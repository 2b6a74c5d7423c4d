/*
 * Drives the main window against a simulated device and local web listeners, and checks what a
 * click on a device shows: captions, verdicts, links and the filled editor. Each test first opens
 * the listeners it wants reachable, then starts the simulator and the window, and then clicks a
 * row of the list. The window queries the device for its IPv6 addresses and probes the reported
 * addresses, which a route function leads to the listeners. The tests then compare the labels, the
 * connections the listeners counted and the datagrams the simulator received. The listeners must
 * be open before the click, because a click has finished its probing when it returns.
 */
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
#include "webprobe.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

using namespace WindowControls;

// QtTest calls init before and cleanup after every test function and every data row, so no window,
// simulator or listener carries over from one to the next.
class TestDetails : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selection_showsTheRecordAndGreenVerdicts();
    void selection_triesIPv6AddressesInOrderUntilOneAnswers();
    void unansweringAddresses_leaveTheVerdictToTheFirstThatAccepts();
    void verdicts_areRedWithoutUsableAnswers_data();
    void verdicts_areRedWithoutUsableAnswers();
    void editor_isFilledAndNormalisesTheRecord();
    void clickOnEmptySpace_emptiesTheCaptionsAndSendsNothing();
    void selection_keepsRepliesThatWereStillQueued();
    void secondClick_probesAgain();
    void linkClicks_openExactlyTheCaption();
    void links_areReachedWithTabAndOpenedWithEnterOrSpace();
    void linkLocalLink_namesItsInterfaceAndIsCopiedNotOpened();
    void addressesLeftUntried_areCountedInTheVerdictsTooltip();

private:
    // The number of devices is how many rows to wait for, which may be fewer than the simulator
    // announces. The route turns an address a device reports into the one the probe really
    // connects to.
    void startWindow(const QStringList &simulatorArguments, int devices, AddressRoute route = LoopbackRoute::target);
    void clickDevice(int row);
    // The name must be the object name of a QLabel in the window: findChild returns null for any
    // other, and the result is used unchecked.
    QString text(const char *label) const { return window->findChild<QLabel *>(label)->text(); }
    // The verdicts show green or red through the label's own palette, so the text colour is read
    // from there rather than from rendered pixels.
    QColor colour(const char *label) const
    {
        return window->findChild<QLabel *>(label)->palette().color(QPalette::WindowText);
    }
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }

    std::unique_ptr<WebInterfaces> webInterfaces;
    // Valid only between init and cleanup, which create and destroy the object behind it.
    WebInterfaces &web() { return *webInterfaces; }
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
    // The URLs the window asked to have opened, in order. The window gets a callback that records
    // them here, so no browser starts during the tests.
    QList<QUrl> opened;
};

void TestDetails::init()
{
    webInterfaces = std::make_unique<WebInterfaces>();
}

void TestDetails::cleanup()
{
    // The window goes first, as it was built on the simulator's network and probes the listeners;
    // the two it depends on outlive it. Its callback also writes to the list of opened URLs, which
    // is cleared last.
    window.reset();
    simulator.reset();
    webInterfaces.reset();
    opened.clear();
}

// Returns once the list shows the wanted number of rows, so a test can click straight away.
// Listeners have to be opened by the caller, before or after this call but ahead of the click that
// probes them.
void TestDetails::startWindow(const QStringList &simulatorArguments, int devices, AddressRoute route)
{
    simulator = std::make_unique<SimulatorProcess>(simulatorArguments);
    // The simulator must already exist here, since the network settings come from it; the web port
    // is the one the listeners use.
    DeviceNetwork network = simulator->network(web().port());
    network.webRoute = std::move(route);
    window = std::make_unique<TMain_Dlg>(std::move(network), ShortSearchTimings, ShortDeviceTimings,
                                         [this](const QUrl &url) {
                                             // Returning true tells the window that the URL was
                                             // opened.
                                             opened << url;
                                             return true;
                                         });
    window->show();
    // The first datagram is the search. Waiting for it separately tells a search that was never
    // sent from replies that never became rows.
    QVERIFY(simulator->waitForReceived(1));
    // The time allowed grows with the number of rows expected, with three seconds to spare for a
    // slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), devices, ticksMs(devices) + 3000);
}

void TestDetails::clickDevice(int row)
{
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    QCoreApplication::processEvents(); // runs the click handler, which returns when done
}

void TestDetails::selection_showsTheRecordAndGreenVerdicts()
{
    QVERIFY(web().open("192.0.2.5"));
    QVERIFY(web().open("2001:db8::6"));
    startWindow({"--device", "00a1b2,1,192.0.2.5,255.255.255.0,192.0.2.1,Server room", "--ipv6", "00a1b2=2001:db8::6"},
                1);
    clickDevice(0);

    QVERIFY(simulator->waitForReceived(2));
    // The search is entry 0 and the IPv6 query entry 1. The query repeats the identifier exactly
    // as the device sent it, in lower case. Using value instead of at gives an empty array, and so
    // a plain failure, if the entry is absent.
    QCOMPARE(simulator->received().value(1), QByteArray("00a1b2 6 IPv6"));
    // The caption is the identifier in upper case with a 1 in front: 00a1b2 becomes 100A1B2.
    QCOMPARE(text("Serial_ST"), QStringLiteral("100A1B2"));
    QCOMPARE(text("Name_ST"), QStringLiteral("Server room"));
    // The second field of the device's record, 1 here, shows as YES; 0 shows as NO.
    QCOMPARE(text("IPv4DHCP_ST"), QStringLiteral("YES"));
    QCOMPARE(text("IPv4Address_ST"), QStringLiteral("192.0.2.5"));
    QCOMPARE(text("IPv4SubnetMask_ST"), QStringLiteral("255.255.255.0"));
    QCOMPARE(text("IPv4Gateway_ST"), QStringLiteral("192.0.2.1"));
    QCOMPARE(text("IPv4Status_ST"), QStringLiteral("Web access via IPv4 possible"));
    QCOMPARE(colour("IPv4Status_ST"), Green);
    QCOMPARE(text("IPv4WebLink_ST"), QStringLiteral("http://192.0.2.5"));
    QCOMPARE(text("IPv6Address1_ST"), QStringLiteral("2001:db8::6"));
    QCOMPARE(text("IPv6Address2_ST"), QString());
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    QCOMPARE(colour("IPv6Status_ST"), Green);
    // An IPv6 address stands in square brackets in a URL, so that its colons are not read as the
    // start of a port.
    QCOMPARE(text("IPv6WebLink_ST"), QStringLiteral("http://[2001:db8::6]"));
    QVERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    // No override cursor may be left once the click has been handled, or the whole application
    // would keep showing it.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // One connection each: a single click probes an address once.
    QCOMPARE(web().connectionsTo("192.0.2.5"), 1);
    QCOMPARE(web().connectionsTo("2001:db8::6"), 1);
}

// The device lists ::9, ::a, ::7 and ::8, and only the last two have listeners. The captions show
// the first two as reported, reachable or not, while the link takes ::7, the first in the list
// that answers.
void TestDetails::selection_triesIPv6AddressesInOrderUntilOneAnswers()
{
    QVERIFY(web().open("2001:db8::7"));
    QVERIFY(web().open("2001:db8::8"));
    startWindow({"--device", "0A,0,192.0.2.6,255.0.0.0,192.0.2.1,x", "--ipv6",
                 "0A=2001:db8::9,2001:db8::a,2001:db8::7,2001:db8::8"},
                1);
    clickDevice(0);

    QCOMPARE(text("IPv6Address1_ST"), QStringLiteral("2001:db8::9"));
    QCOMPARE(text("IPv6Address2_ST"), QStringLiteral("2001:db8::a"));
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    // The addresses are tried at once; the device's order, not the quickest answer, picks the link.
    QCOMPARE(text("IPv6WebLink_ST"), QStringLiteral("http://[2001:db8::7]"));
    QCOMPARE(web().connectionsTo("2001:db8::7"), 1);
    QCOMPARE(text("IPv4Status_ST"), QStringLiteral("IPv4 unavailable or invalid configuration"));
    QCOMPARE(colour("IPv4Status_ST"), Red);
    QCOMPARE(text("IPv4WebLink_ST"), QString());
}

// Sixteen addresses, 2001:db8::10 to 2001:db8::1f, lead to listeners that do not answer and stand
// ahead of the two that do. The link must still be the seventeenth address, ::8, so the silent
// ones may neither use up the whole wait nor count as a success.
void TestDetails::unansweringAddresses_leaveTheVerdictToTheFirstThatAccepts()
{
    QVERIFY(web().openUnanswering("192.0.2.5"));
    QStringList addresses;
    for (int host = 0x10; host < 0x20; ++host) {
        addresses << QStringLiteral("2001:db8::%1").arg(host, 0, 16);
        QVERIFY(web().openUnanswering(addresses.last()));
    }
    QVERIFY(web().open("2001:db8::8"));
    QVERIFY(web().open("2001:db8::9"));
    addresses << "2001:db8::8"
              << "2001:db8::9";
    startWindow({"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,x", "--ipv6", "0A=" + addresses.join(',')}, 1);
    clickDevice(0);

    // The only IPv4 address has a listener that does not answer, which is not enough for a green
    // verdict or a link.
    QCOMPARE(text("IPv4Status_ST"), QStringLiteral("IPv4 unavailable or invalid configuration"));
    QCOMPARE(text("IPv4WebLink_ST"), QString());
    QCOMPARE(text("IPv6Address1_ST"), QStringLiteral("2001:db8::10"));
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    QCOMPARE(text("IPv6WebLink_ST"), QStringLiteral("http://[2001:db8::8]"));
    QCOMPARE(web().connectionsTo("2001:db8::8"), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The second column is what the first IPv6 caption must show. An address that is refused for
// probing still appears there as the device reported it; the caption is empty only when no address
// arrived in time.
void TestDetails::verdicts_areRedWithoutUsableAnswers_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("ipv6Caption");

    QTest::newRow("no IPv6 reply") << QStringList{"--device", "0A,0,192.0.2.6,255.0.0.0,192.0.2.1,x"} << "";
    QTest::newRow("reply of two tokens") << QStringList{"--device", "0A,0,192.0.2.6,255.0.0.0,192.0.2.1,x", "--ipv6",
                                                        "0A="}
                                         << "";
    QTest::newRow("reply after the wait")
        << QStringList{"--device", "0A,0,192.0.2.6,255.0.0.0,192.0.2.1,x", "--ipv6", "0A=2001:db8::5", "--ipv6-delay",
                       "0A=1500"}
        << "";
    // A lookup would find the listeners behind these names.
    QTest::newRow("host names are not probed")
        << QStringList{"--device", "0A,0,localhost,255.0.0.0,127.0.0.1,x", "--ipv6", "0A=localhost,ip6-localhost"}
        << "localhost";
    QTest::newRow("URL tricks are not probed")
        << QStringList{"--device", "0A,0,127.0.0.1@127.0.0.5,255.0.0.0,127.0.0.1,x", "--ipv6", "0A=x]/y,[::1]"}
        << "x]/y";
    // Listeners wait behind these, where a device's report would lead the probe to the workstation itself.
    QTest::newRow("loopback is not probed") << QStringList{"--device", "0A,0,127.0.0.5,255.0.0.0,127.0.0.1,x", "--ipv6",
                                                           "0A=::1,::ffff:127.0.0.5,::ffff:127.0.0.1"}
                                            << "::1";
    QTest::newRow("unspecified is not probed")
        << QStringList{"--device", "0A,0,0.0.0.0,255.0.0.0,127.0.0.1,x", "--ipv6", "0A=::,::ffff:0.0.0.0"} << "::";
    // The mapped forms of an IPv4 multicast and of the broadcast address are listed beside
    // ff02::1, so a check of the IPv6 ranges alone would not pass this row.
    QTest::newRow("broadcast and multicast are not probed")
        << QStringList{"--device", "0A,0,255.255.255.255,255.0.0.0,127.0.0.1,x", "--ipv6",
                       "0A=ff02::1,::ffff:224.0.0.1,::ffff:255.255.255.255"}
        << "ff02::1";
    // This device gives no IPv6 addresses, so the caption stays empty.
    QTest::newRow("IPv4 multicast is not probed")
        << QStringList{"--device", "0A,0,224.0.0.251,255.0.0.0,127.0.0.1,x"} << "";
}

// Listeners are open on the loopback addresses in every row, so a probe sent to one of them by
// mistake would be counted.
void TestDetails::verdicts_areRedWithoutUsableAnswers()
{
    QFETCH(QStringList, device);
    QFETCH(QString, ipv6Caption);
    QVERIFY(web().open("127.0.0.1"));
    QVERIFY(web().open("127.0.0.5"));
    QVERIFY(web().open("::1"));
    startWindow(device, 1);
    clickDevice(0);

    QCOMPARE(text("IPv6Address1_ST"), ipv6Caption);
    QCOMPARE(text("IPv4Status_ST"), QStringLiteral("IPv4 unavailable or invalid configuration"));
    QCOMPARE(colour("IPv4Status_ST"), Red);
    QCOMPARE(text("IPv4WebLink_ST"), QString());
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("IPv6 unavailable or invalid configuration"));
    QCOMPARE(colour("IPv6Status_ST"), Red);
    QCOMPARE(text("IPv6WebLink_ST"), QString());
    // Counts are never negative, so a sum of zero means that none of the three was contacted. The
    // red verdicts alone would not show that.
    QCOMPARE(web().connectionsTo("127.0.0.1") + web().connectionsTo("127.0.0.5") + web().connectionsTo("::1"), 0);
    // Red verdicts do not lock the pages: the device is still selected and can be configured.
    QVERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestDetails::editor_isFilledAndNormalisesTheRecord()
{
    QVERIFY(web().open("192.0.2.5"));
    startWindow({"--device", "0A,0,192.000.002.005,255.255.0.0,192.0.2.01,static one"}, 1);
    clickDevice(0);

    // The caption shows what the device reported; the edit, the record, the
    // probe and the link use the normalised form.
    QCOMPARE(text("IPv4Address_ST"), QStringLiteral("192.000.002.005"));
    QCOMPARE(window->findChild<QLineEdit *>("IPv4Address_ED")->text(), QStringLiteral("192.0.2.5"));
    QCOMPARE(window->findChild<QLineEdit *>("IPv4Gateway_ED")->text(), QStringLiteral("192.0.2.1"));
    QCOMPARE(text("IPv4WebLink_ST"), QStringLiteral("http://192.0.2.5"));
    QCOMPARE(text("IPv4DHCP_ST"), QStringLiteral("NO"));
    QVERIFY(window->findChild<QRadioButton *>("IPv4DHCPNo_RB")->isChecked());
    // With DHCP off the address fields can be edited.
    QVERIFY(window->findChild<QWidget *>("IPv4Address_Panel")->isEnabled());

    // The first click stored the normalised form in the record, so the second one shows it in the
    // captions as well.
    clickDevice(0);
    QCOMPARE(text("IPv4Address_ST"), QStringLiteral("192.0.2.5"));
    QCOMPARE(text("IPv4Gateway_ST"), QStringLiteral("192.0.2.1"));
}

void TestDetails::clickOnEmptySpace_emptiesTheCaptionsAndSendsNothing()
{
    QVERIFY(web().open("192.0.2.5"));
    startWindow({"--device", "0A,0,192.0.2.5,255.255.0.0,192.0.2.1,x"}, 1);
    clickDevice(0);
    // Without this wait the IPv6 query could arrive after the count below was taken and look like
    // something the empty click had sent.
    QVERIFY(simulator->waitForReceived(2)); // the search and the IPv6 query
    const qsizetype sent = simulator->received().size();
    const QColor ipv4Colour = colour("IPv4Status_ST");

    // With a single row at the top of the list, a point five pixels in from the bottom right
    // corner lies on no item.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->viewport()->rect().bottomRight() - QPoint(5, 5));
    QCoreApplication::processEvents();

    QVERIFY(list()->selectedItems().isEmpty());
    for (const QString &name : ValueLabels)
        QVERIFY2(window->findChild<QLabel *>(name)->text().isEmpty(), qPrintable(name));
    QVERIFY(!window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    // Only the texts are emptied. The verdict's colour, the edits and the DHCP choice keep what
    // the last device left in them.
    QCOMPARE(colour("IPv4Status_ST"), ipv4Colour);
    QCOMPARE(window->findChild<QLineEdit *>("IPv4Address_ED")->text(), QStringLiteral("192.0.2.5"));
    QVERIFY(window->findChild<QRadioButton *>("IPv4DHCPNo_RB")->isChecked());
    // An unwanted datagram needs time to arrive; comparing at once would pass before it could.
    QTest::qWait(300);
    QCOMPARE(simulator->received().size(), sent);
}

// Three devices reply, but the start waits for one row only, so the click comes while the other
// two replies are still unread. Taking them for answers to the IPv6 query, or dropping them, would
// lose those devices.
void TestDetails::selection_keepsRepliesThatWereStillQueued()
{
    startWindow({"--device", "0A,0,127.0.0.5,255.0.0.0,127.0.0.1,first", "--device",
                 "0B,0,127.0.0.6,255.0.0.0,127.0.0.1,second", "--device", "0C,0,127.0.0.7,255.0.0.0,127.0.0.1,third"},
                1);
    clickDevice(0); // before the next tick reads the other two replies
    // A plain comparison without retries: the rows must be there when the click returns, not after
    // a later tick.
    QCOMPARE(list()->count(), 3);
    QCOMPARE(list()->item(1)->text(), QStringLiteral("second"));
    QCOMPARE(list()->item(2)->text(), QStringLiteral("third"));
}

void TestDetails::secondClick_probesAgain()
{
    QVERIFY(web().open("192.0.2.5")); // also where the route leads 2001:db8::5
    startWindow({"--device", "0A,0,192.0.2.5,255.0.0.0,192.0.2.1,x", "--ipv6", "0A=2001:db8::5"}, 1);
    clickDevice(0);
    QCOMPARE(colour("IPv4Status_ST"), Green);
    QCOMPARE(colour("IPv6Status_ST"), Green);

    // Both probes end at this one listener, so closing it turns both verdicts red on the next
    // click.
    web().close("192.0.2.5");
    clickDevice(0);
    // Three datagrams: the search and one IPv6 query for each click. The addresses are asked for
    // again, not remembered from the first click.
    QVERIFY(simulator->waitForReceived(3));
    QCOMPARE(simulator->received().count(QByteArray("0A 6 IPv6")), 2);
    QCOMPARE(colour("IPv4Status_ST"), Red);
    QCOMPARE(colour("IPv6Status_ST"), Red);
    // The device still reports its address; only the probe failed, so the caption stays.
    QCOMPARE(text("IPv6Address1_ST"), QStringLiteral("2001:db8::5"));
}

void TestDetails::linkClicks_openExactlyTheCaption()
{
    QVERIFY(web().open("192.0.2.5"));
    QVERIFY(web().open("2001:db8::6"));
    startWindow({"--device", "0A,0,192.0.2.5,255.0.0.0,192.0.2.1,x", "--ipv6", "0A=2001:db8::6"}, 1);
    clickDevice(0);

    QTest::mouseClick(window->findChild<QLabel *>("IPv4WebLink_ST"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QLabel *>("IPv6WebLink_ST"), Qt::LeftButton);
    // Comparing the whole list checks the order as well, and that each click opened one URL.
    QCOMPARE(opened, QList<QUrl>({QUrl("http://192.0.2.5"), QUrl("http://[2001:db8::6]")}));

    // After a new search the link no longer leads anywhere, so the click that follows adds nothing
    // to the two URLs.
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QLabel *>("IPv4WebLink_ST"), Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
}

void TestDetails::links_areReachedWithTabAndOpenedWithEnterOrSpace()
{
    QVERIFY(web().open("192.0.2.5"));
    QVERIFY(web().open("2001:db8::6"));
    startWindow({"--device", "0A,0,192.0.2.5,255.0.0.0,192.0.2.1,x", "--ipv6", "0A=2001:db8::6"}, 1);
    clickDevice(0);
    // Keyboard focus, and with it focusWidget, needs an active window; otherwise the key presses
    // below would have no widget to go to.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    window->findChild<QTabWidget *>("PageControl1")->setFocus(Qt::TabFocusReason);
    // Keys go to whichever widget has the focus, not to a label looked up by name, so the tab
    // order itself is under test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("IPv4WebLink_ST"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("IPv6WebLink_ST"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A); // no other key opens
    QCOMPARE(opened, QList<QUrl>({QUrl("http://192.0.2.5"), QUrl("http://[2001:db8::6]")}));
}

void TestDetails::linkLocalLink_namesItsInterfaceAndIsCopiedNotOpened()
{
    // Loopback holds no link-local address: the route leads fe80::5, like 2001:db8::5, to this listener.
    QVERIFY(web().open("192.0.2.5"));
    // The first device has only a link-local address; the second, with an ordinary one, shows that
    // the special treatment ends with the selection.
    startWindow({"--device", "0A,0,192.0.2.6,255.0.0.0,192.0.2.1,x", "--ipv6", "0A=fe80::5", "--device",
                 "0B,0,192.0.2.7,255.0.0.0,192.0.2.1,y", "--ipv6", "0B=2001:db8::5"},
                2, LoopbackRoute::targetWithLinkLocal);
    auto *link = window->findChild<QLabel *>("IPv6WebLink_ST");
    // Taken before any device is selected, to compare with once the second device is shown.
    const QString plainToolTip = link->toolTip();
    clickDevice(0);

    QCOMPARE(text("IPv6Address1_ST"), QStringLiteral("fe80::5"));
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    QCOMPARE(colour("IPv6Status_ST"), Green);
    // A link-local address is only meaningful together with an interface, so the link carries %lo
    // after the address. This form also ends in a slash, unlike the other links.
    const QString scoped = QStringLiteral("http://[fe80::5%lo]/");
    QCOMPARE(text("IPv6WebLink_ST"), scoped);
    QVERIFY2(link->toolTip().contains("browsers do not open links that name one"), qPrintable(link->toolTip()));
    QVERIFY(link->toolTip().contains("copies it to the clipboard"));

    // Mouse and keyboard must do the same. The unary plus turns each lambda into a plain function
    // pointer, giving both the one type that the braced list needs.
    for (const auto activate : {+[](QLabel *label) { QTest::mouseClick(label, Qt::LeftButton); },
                                +[](QLabel *label) { QTest::keyClick(label, Qt::Key_Return); }}) {
        // Reset on each round, so that the text copied by the mouse click cannot satisfy the check
        // for the key press.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        activate(link);
        QCOMPARE(QGuiApplication::clipboard()->text(), scoped);
    }
    QCOMPARE(opened, QList<QUrl>());

    // The next device's link is opened again, and its tooltip is what it was.
    clickDevice(1);
    QCOMPARE(text("IPv6WebLink_ST"), QStringLiteral("http://[2001:db8::5]"));
    QCOMPARE(link->toolTip(), plainToolTip);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl("http://[2001:db8::5]")});
    // An ordinary link is opened and leaves the clipboard alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestDetails::addressesLeftUntried_areCountedInTheVerdictsTooltip()
{
    // More addresses than are tried at once, every one leading to a listener that never answers: those
    // still waiting when the bound ends are never tried.
    QVERIFY(web().open("192.0.2.5"));
    QVERIFY(web().openUnanswering("192.0.2.3"));
    // 44 more than can be tried at once. Deriving it from the constant keeps some addresses
    // waiting if that limit changes.
    const int listed = int(WebProbe::MaxAttemptsAtOnce) + 44;
    QStringList addresses;
    for (int i = 1; i <= listed; ++i)
        addresses << QStringLiteral("2001:db8:1::%1").arg(i, 0, 16);
    const QHostAddress unanswering = LoopbackRoute::listenerFor(QHostAddress(QStringLiteral("192.0.2.3")));
    // The first device's addresses, 2001:db8:1::1 and up, fall in this subnet. The second device's
    // 2001:db8::5 has 0 as its third group, so it lies outside and takes the usual route.
    const auto hanging = QHostAddress::parseSubnet(QStringLiteral("2001:db8:1::/48"));
    // The route captures by value because the window keeps it until cleanup, after this function's
    // locals are gone.
    startWindow({"--device", "0A,0,192.0.2.5,255.0.0.0,192.0.2.1,x", "--ipv6", "0A=" + addresses.join(','), "--device",
                 "0B,0,192.0.2.6,255.0.0.0,192.0.2.1,y", "--ipv6", "0B=2001:db8::5"},
                2, [=](const QHostAddress &reported) {
                    return reported.isInSubnet(hanging) ? unanswering : LoopbackRoute::target(reported);
                });
    auto *verdict = window->findChild<QLabel *>("IPv6Status_ST");
    clickDevice(0);

    QCOMPARE(text("IPv4Status_ST"), QStringLiteral("Web access via IPv4 possible"));
    // The single IPv4 address was tried, so there is nothing to count and no tooltip.
    QCOMPARE(window->findChild<QLabel *>("IPv4Status_ST")->toolTip(), QString());
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("IPv6 unavailable or invalid configuration"));
    QCOMPARE(colour("IPv6Status_ST"), Red);
    // The tooltip repeats the verdict and adds how many of the listed addresses were tried; none
    // of the silent ones gave up its place to a waiting address in time.
    QCOMPARE(verdict->toolTip(), QStringLiteral("IPv6 unavailable or invalid configuration\n%1 of %2 addresses tried")
                                     .arg(WebProbe::MaxAttemptsAtOnce)
                                     .arg(listed));

    // A verdict that rests on every address that could change it has no tooltip.
    clickDevice(1);
    // This also shows that the count from the first device is cleared when the next one is
    // selected.
    QCOMPARE(text("IPv6Status_ST"), QStringLiteral("Web access via IPv6 possible"));
    QCOMPARE(verdict->toolTip(), QString());
}

// Supplies main with the QApplication that the widgets need, and runs the private slots as tests.
QTEST_MAIN(TestDetails)
#include "tst_details.moc"
