/*
 * Checks what the main window tells assistive technology: the names, descriptions, roles and
 * actions read through QAccessible, and the name changes raised as texts change. Most tests start
 * from showDevice(), which has the window find a simulated device and select it; the list test
 * answers from a plain loopback socket, so that it can write each reply itself. The two
 * name-change tests switch recording on first and then collect object names in a file-level list.
 * They need an active accessibility bridge, so they skip on the offscreen platform. Members hold
 * the window and its helpers, and cleanup() takes them down after each test and data row.
 */
#include "fakeneighbourlookup.h"
#include "fakeneighbours.h"
#include "loopbackdevice.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"
#include "main_dlg.h"
#include "selecteddevice.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
#include "windowcontrols.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace WindowControls;

namespace {

// Every name change assistive technology is told of, by the object name of the control.
QStringList nameChanges;

// Qt takes a plain function pointer as update handler, which cannot capture the test object; that
// is why the names go to a file-level list. Repeats are kept, in order.
void recordNameChange(QAccessibleEvent *event)
{
    // An event can concern an interface without a QObject behind it, so object() may be null.
    if (event->type() == QAccessible::NameChanged && event->object())
        nameChanges << event->object()->objectName();
}

constexpr char OffscreenHasNoAssistiveTechnology[] =
    "the offscreen platform has no assistive technology; the screen-reader test runs this on X";

// Qt's accessibility cache owns the interface: callers must not delete it.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void window_isAFrameNamedByItsTitle();
    void valueLabel_isNamedByWhatItShowsAndDescribedByWhatItIs_data();
    void valueLabel_isNamedByWhatItShowsAndDescribedByWhatItIs();
    void links_areLinksThatAPressOpens();
    void focusedLink_showsAFocusFrame();
    void list_isNamedAndItsEntriesTellMisfitsAndTwins();
    // Needs active assistive technology, which the offscreen platform never has: the screen-reader test runs
    // it on X with AT-SPI.
    void verdicts_raiseNameChangesWhenTheyChange();
    void suggestNote_raisesANameChangeWhenItChanges();

private:
    void showDevice();
    void recordNameChanges();
    QLabel *label(const QString &name) const { return window->findChild<QLabel *>(name); }
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }

    // The helpers are declared before the window, so that even without cleanup() the window,
    // destroyed first, does not outlive what it talks to.
    std::unique_ptr<WebInterfaces> web;
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
    // The addresses the window asked to open: showDevice() passes a callback that records them
    // here and starts no browser.
    QList<QUrl> opened;
};

void TestAccessibility::cleanup()
{
    // The handler goes first, so that taking the window down records nothing more.
    QAccessible::installUpdateHandler(nullptr);
    // The window goes before the simulator, web interface and socket it talks to, and before the
    // list its callback writes to.
    window.reset();
    simulator.reset();
    web.reset();
    device.reset();
    opened.clear();
    nameChanges.clear();
}

// A device with a web interface over IPv4 only, listed, selected and shown.
void TestAccessibility::showDevice()
{
    web = std::make_unique<WebInterfaces>();
    QVERIFY(web->open("192.0.2.5"));
    simulator = std::make_unique<SimulatorProcess>(QStringList{
        "--device", "00a1b2,0,192.0.2.5,255.255.255.0,192.0.2.1,Server room", "--ipv6", "00a1b2=2001:db8::9"});
    DeviceNetwork network = simulator->network(web->port());
    network.neighbourLookup = FakeNeighbourLookup::source({{"127.0.0.1", QByteArray::fromHex("02005e005305")}});
    window = std::make_unique<TMain_Dlg>(std::move(network), ShortSearchTimings, ShortDeviceTimings,
                                         [this](const QUrl &url) {
                                             opened << url;
                                             return true;
                                         });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Nothing here presses Search: the window searches by itself once shown, and the entry must
    // exist before item(0) is used.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    // visualItemRect() is in viewport coordinates, and an item view takes its mouse events there,
    // so the click goes to the viewport.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    // The verdict comes some time after the click; waiting for it lets the callers read a filled
    // page.
    QTRY_COMPARE(label("IPv4Status_ST")->text(), QStringLiteral("Web access via IPv4 possible"));
}

void TestAccessibility::window_isAFrameNamedByItsTitle()
{
    showDevice();
    QAccessibleInterface *frame = accessibleOf(window.get());
    QVERIFY(frame);
    // The name is compared whole, version included, so a new title or version has to be entered
    // here too.
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Korvel Administrator - v1.0"));
}

// The row's name is also the object name of the label under test. Rows with an empty text check
// that an empty label has an empty name, while its description still tells what it is.
void TestAccessibility::valueLabel_isNamedByWhatItShowsAndDescribedByWhatItIs_data()
{
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("is");
    // The device's ID 00a1b2 is shown in upper case with a 1 in front.
    QTest::newRow("Serial_ST") << "100A1B2"
                               << "Serial number";
    QTest::newRow("Name_ST") << "Server room"
                             << "Device name";
    QTest::newRow("IPv4DHCP_ST") << "NO"
                                 << "DHCP enabled";
    QTest::newRow("IPv4Address_ST") << "192.0.2.5"
                                    << "IPv4 address";
    QTest::newRow("IPv4SubnetMask_ST") << "255.255.255.0"
                                       << "Subnet mask";
    QTest::newRow("IPv4Gateway_ST") << "192.0.2.1"
                                    << "Default gateway";
    QTest::newRow("IPv4Status_ST") << "Web access via IPv4 possible"
                                   << "IPv4 web interface status";
    QTest::newRow("IPv4WebLink_ST") << "http://192.0.2.5"
                                    << "IPv4 web interface link";
    QTest::newRow("IPv6Address1_ST") << "2001:db8::9"
                                     << "First IPv6 address";
    // The simulator is given a single IPv6 address, so the second label stays empty.
    QTest::newRow("IPv6Address2_ST") << ""
                                     << "Second IPv6 address";
    QTest::newRow("IPv6Status_ST") << "IPv6 unavailable or invalid configuration"
                                   << "IPv6 web interface status";
    QTest::newRow("IPv6WebLink_ST") << ""
                                    << "IPv6 web interface link";
    QTest::newRow("MACAddress_ST") << "02:00:5e:00:53:05"
                                   << "MAC address";
    QTest::newRow("SearchStatus_ST") << "1 device"
                                     << "Search status";
}

void TestAccessibility::valueLabel_isNamedByWhatItShowsAndDescribedByWhatItIs()
{
    QFETCH(QString, shows);
    QFETCH(QString, is);
    showDevice();
    QLabel *value = label(QTest::currentDataTag());
    QVERIFY(value);
    QCOMPARE(value->text(), shows);
    QAccessibleInterface *accessible = accessibleOf(value);
    QCOMPARE(accessible->text(QAccessible::Name), shows);
    QCOMPARE(accessible->text(QAccessible::Description), is);
}

void TestAccessibility::links_areLinksThatAPressOpens()
{
    showDevice();
    QAccessibleInterface *link = accessibleOf(label("IPv4WebLink_ST"));
    QCOMPARE(link->role(), QAccessible::Link);
    // A link that cannot take the focus would be out of reach of the keyboard.
    QVERIFY(link->state().focusable);
    QCOMPARE(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Compared without waiting: the press has to reach the callback before doAction() returns.
    QCOMPARE(opened, QList<QUrl>{QUrl("http://192.0.2.5")});

    // The empty one opens nothing, as a click on it does.
    QAccessibleInterface *empty = accessibleOf(label("IPv6WebLink_ST"));
    QCOMPARE(empty->role(), QAccessible::Link);
    empty->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Still the one address from the IPv4 link above.
    QCOMPARE(opened.size(), 1);
}

void TestAccessibility::focusedLink_showsAFocusFrame()
{
    showDevice();
    // A widget has the focus only while its window is active, so hasFocus() below would fail
    // without this.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QLabel *link = label("IPv4WebLink_ST");
    QTRY_VERIFY(link->width() > 8);
    // The focus is put on another control first, so that the first grab surely shows the link
    // without it.
    window->findChild<QPushButton *>("Search_BTN")->setFocus(Qt::TabFocusReason);
    const QImage unfocused = link->grab().toImage();
    link->setFocus(Qt::TabFocusReason);
    QVERIFY(link->hasFocus());
    const QImage focused = link->grab().toImage();
    QVERIFY(focused != unfocused);
    // In the scheme's highlight colour, which stands out where the style's own focus tint would not.
    const QColor highlight = link->palette().color(QPalette::Highlight);
    // One pixel halfway down the left edge and one halfway along the top: the frame must run on
    // the outermost pixels of the label.
    QCOMPARE(QColor(focused.pixel(0, focused.height() / 2)), highlight);
    QCOMPARE(QColor(focused.pixel(focused.width() / 2, 0)), highlight);
    // Drawn over the label, which keeps its size: nothing moves when the focus comes.
    QCOMPARE(focused.size(), unfocused.size());
    link->clearFocus();
    // The frame must leave nothing behind, so the label has to look exactly as before.
    QCOMPARE(link->grab().toImage(), unfocused);
}

void TestAccessibility::list_isNamedAndItsEntriesTellMisfitsAndTwins()
{
    openOnLoopbackNetwork(device, window);
    if (QTest::currentTestFailed())
        return;
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Server room");
    device->answer("0B 0 10.1.2.3 255.255.255.0 10.1.2.1 Elsewhere");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 2, 3000);

    QAccessibleInterface *devices = accessibleOf(list());
    QCOMPARE(devices->text(QAccessible::Name), QStringLiteral("Devices"));
    // Looks the item up at each call, so the wait further down sees a description that changes
    // later.
    auto description = [&](int row) { return list()->item(row)->data(Qt::AccessibleDescriptionRole).toString(); };
    QCOMPARE(description(0), QString());
    QCOMPARE(description(1),
             QStringLiteral("Out of reach: 10.1.2.3/24 is outside 127.0.0.0/8 on lo, where it answered"));

    // A twin heard after the entry was made, from another loopback address.
    QUdpSocket twin;
    // The sender's address is what tells the twin from the first device, hence a second loopback
    // address; port 0 lets the system pick a free one.
    QVERIFY(twin.bind(QHostAddress("127.0.0.2"), 0));
    // Sent to where the last request came from, as a real reply would be. The ID is in lower case
    // here and was 0A in the first answer: both must count as the same ID.
    twin.writeDatagram("0a 1 127.0.0.20 255.0.0.0 127.0.0.1 Other room", device->lastRequest.senderAddress(),
                       quint16(device->lastRequest.senderPort()));
    QTRY_COMPARE_WITH_TIMEOUT(description(0), QStringLiteral("Another device answers to ID 0a, at 127.0.0.2 on lo"),
                              3000);

    // What a screen reader reads of the entries themselves.
    QStringList read;
    // Only children with the list item role are read, so any other part of the list does not
    // disturb the comparison.
    for (int i = 0; i < devices->childCount(); ++i)
        if (QAccessibleInterface *entry = devices->child(i); entry->role() == QAccessible::ListItem)
            read << entry->text(QAccessible::Name) + u'|' + entry->text(QAccessible::Description);
    QCOMPARE(read, (QStringList{"Server room|" + description(0), "Elsewhere|" + description(1)}));
}

void TestAccessibility::recordNameChanges()
{
    // The AT-SPI bridge comes up once the event loop has reached the accessibility bus.
    QTRY_VERIFY(QAccessible::isActive());
    // Qt passes no events on while accessibility is inactive, so a handler alone would record
    // nothing.
    QAccessible::installUpdateHandler(recordNameChange);
}

void TestAccessibility::verdicts_raiseNameChangesWhenTheyChange()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP(OffscreenHasNoAssistiveTechnology);
    // Recording starts before the window exists, so the first change of each verdict is caught.
    recordNameChanges();
    if (QTest::currentTestFailed())
        return;
    showDevice();
    for (const char *verdict : {"IPv4Status_ST", "IPv6Status_ST"})
        QVERIFY2(nameChanges.contains(QLatin1String(verdict)), qPrintable(nameChanges.join(u' ')));

    // A new search empties them: that is a change too.
    nameChanges.clear();
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    // Checked right after the click, without waiting: the old verdict must be gone as soon as a
    // new search starts.
    QCOMPARE(label("IPv4Status_ST")->text(), QString());
    for (const char *verdict : {"IPv4Status_ST", "IPv6Status_ST", "IPv4WebLink_ST", "IPv4Address_ST"})
        QVERIFY2(nameChanges.contains(QLatin1String(verdict)), qPrintable(nameChanges.join(u' ')));
}

// A device the workstation cannot reach, on a link where nobody answers ARP, in no real time.
void TestAccessibility::suggestNote_raisesANameChangeWhenItChanges()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP(OffscreenHasNoAssistiveTechnology);
    recordNameChanges();
    if (QTest::currentTestFailed())
        return;
    simulator = std::make_unique<SimulatorProcess>(
        QStringList{"--device", "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Misfit", "--ipv6", "00A1B2="});
    const quint16 port = simulator->port();
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[port] { return loopbackLinksWithNetwork(port); }, 9,
                                                       LoopbackRoute::target,
                                                       [] { return std::make_unique<FakeNeighbours>(); }},
                                         ShortSearchTimings, ShortDeviceTimings);
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    QTRY_VERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    // Selecting the device changes names too; only what Suggest changes may count below.
    nameChanges.clear();
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Suggest_BTN"), Qt::LeftButton);
    QTRY_VERIFY(!label("IPv4Suggestion_ST")->text().isEmpty());
    QVERIFY2(nameChanges.contains(QLatin1String("IPv4Suggestion_ST")), qPrintable(nameChanges.join(u' ')));
    QCOMPARE(accessibleOf(label("IPv4Suggestion_ST"))->text(QAccessible::Name), label("IPv4Suggestion_ST")->text());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
