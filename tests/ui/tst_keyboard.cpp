/*
 * Drives the main window with synthetic key, mouse and menu events and checks what the focused
 * button, the device list's menu and the filter make of them. A test first starts a simulator,
 * then startWindow builds the window on a network made from the simulator's port and waits until
 * the expected devices are listed, and click selects one of them. The menu tests put a MenuWatcher
 * up before they send the event, because it has to see the menu while it is open. Simulator, web
 * interfaces, window and box watcher are members, so that cleanup can take them down however a
 * test ended.
 */
#include "fakeneighbours.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// One device the workstation cannot reach, so that Suggest is offered, and one it can.
const QStringList MisfitAndFitting{
    "--device", "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Misfit", "--ipv6", "00A1B2=",
    "--device", "00A1B3,0,127.0.0.5,255.255.255.0,127.0.0.1,Fitting",    "--ipv6", "00A1B3="};

// A fake link on which nobody answers ARP, as the Suggest tests have it.
DeviceNetwork loopbackWithNetwork(quint16 port)
{
    // The port is captured by value, so the link factory still works when it is called after this
    // function has returned.
    return DeviceNetwork{[port] { return loopbackLinksWithNetwork(port); }, 9, LoopbackRoute::target,
                         [] { return std::make_unique<FakeNeighbours>(); }};
}

// Counts the menus that open while it lives, keeps where the last one opened and what it offered, triggers
// the named entry, and closes each.
class MenuWatcher
{
public:
    // The pointer is kept, not the text, and is read on later ticks, so the string has to outlive
    // the watcher; a literal does. Null triggers nothing.
    explicit MenuWatcher(const char *trigger = nullptr)
    {
        // Polling works while the menu holds the caller in a nested event loop, as a menu run with
        // exec does. The tests read the counts right after sending the event, so the watcher must
        // act before that call returns.
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, trigger] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            ++opened;
            position = menu->pos();
            // Entries and position describe the last menu, while opened adds up over the watcher's
            // life.
            entries.clear();
            for (QAction *entry : menu->actions()) {
                if (!entry->isSeparator())
                    entries << entry->text();
                if (trigger && entry->objectName() == QLatin1String(trigger))
                    entry->trigger();
            }
            // Closing in the tick that counted the menu keeps the next tick from counting it
            // again, and lets a caller waiting on the menu go on.
            menu->close();
        });
        timer.start(10);
    }

    int opened = 0;
    QPoint position;
    QStringList entries;

private:
    // Declared last and so destroyed first: no tick can reach the other members once they are
    // gone.
    QTimer timer;
};

} // namespace

// What the keyboard alone does in the window, and a right-click, which only opens the list's menu.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well, so every row starts with a new window and
    // simulator.
    void cleanup();

    void enter_pressesTheFocusedButton_data();
    void enter_pressesTheFocusedButton();
    void menuKeys_openTheListMenuAtTheSelectedEntry_data();
    void menuKeys_openTheListMenuAtTheSelectedEntry();
    void rightClick_selectsTheEntryForItsMenuWithoutProbing();
    void filterPlaceholder_namesItsShortcut();

private:
    void startWindow(DeviceNetwork network, int listed);
    void click(int row);
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    QString text(const char *label) const { return window->findChild<QLabel *>(label)->text(); }

    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<WebInterfaces> web;
    std::unique_ptr<TMain_Dlg> window;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

void TestKeyboard::cleanup()
{
    // The window goes before the simulator and the web interfaces its network leads to. Resetting
    // a pointer that a test never filled does nothing.
    window.reset();
    boxes.reset();
    simulator.reset();
    web.reset();
}

void TestKeyboard::startWindow(DeviceNetwork network, int listed)
{
    // The last argument takes a link and reports success without opening anything.
    window = std::make_unique<TMain_Dlg>(std::move(network), QuickListTimings, ShortDeviceTimings,
                                         [](const QUrl &) { return true; });
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Devices arrive asynchronously; the wait ends as soon as the count fits, or fails after 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), listed, 5000);
}

void TestKeyboard::click(int row)
{
    // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates too.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    QCoreApplication::processEvents();
    QTRY_VERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
}

void TestKeyboard::enter_pressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Three buttons by three keys make nine rows. Keys and modifiers travel as int and are cast
    // back in the test.
    for (const char *button : {"Search_BTN", "IPv4Save_BTN", "IPv4Suggest_BTN"}) {
        QTest::addRow("%s, Return", button) << button << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("%s, Space", button) << button << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
}

void TestKeyboard::enter_pressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    simulator = std::make_unique<SimulatorProcess>(MisfitAndFitting);
    startWindow(loopbackWithNetwork(simulator->port()), 2);
    // Row 0 is Misfit, the device out of reach, for which IPv4Suggest_BTN is enabled.
    click(0);
    // A button on a hidden page would not take the focus, and the check of focusWidget() would
    // fail.
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    auto *pressed = window->findChild<QPushButton *>(button);
    QVERIFY(pressed->isEnabled());
    pressed->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), pressed);
    // Read before the key goes out, since the button's handler may change the focus and with it
    // the default button.
    const bool shownAsDefault = pressed->isDefault();

    QSignalSpy clicks(pressed, &QPushButton::clicked);
    QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one: a key handled by both the button and the dialog's default button would give
    // two.
    QCOMPARE(clicks.size(), 1);
    // Focused, the button showed that Enter presses it.
    QVERIFY(shownAsDefault);
    // And its handler ran.
    if (button == "Search_BTN")
        QCOMPARE(list()->count(), 0);
    else if (button == "IPv4Save_BTN")
        QTRY_COMPARE_WITH_TIMEOUT(boxes->reports().size(), 1, 5000);
    else
        QVERIFY(text("IPv4Suggestion_ST").startsWith(QStringLiteral("Filled in ")));
}

void TestKeyboard::menuKeys_openTheListMenuAtTheSelectedEntry_data()
{
    QTest::addColumn<int>("key"); // none: the menu event that X11 makes of the Menu key
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    // Key_unknown is only a mark here: the test sends a QContextMenuEvent for this row instead of
    // a key.
    QTest::newRow("menu event from the keyboard") << int(Qt::Key_unknown) << int(Qt::NoModifier);
}

void TestKeyboard::menuKeys_openTheListMenuAtTheSelectedEntry()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    simulator = std::make_unique<SimulatorProcess>(MisfitAndFitting);
    startWindow(loopbackWithNetwork(simulator->port()), 2);
    click(1);
    list()->setFocus(Qt::TabFocusReason);
    // Emptied so that the ID found later can only come from the entry triggered here.
    QGuiApplication::clipboard()->clear();

    MenuWatcher menu("CopyId_ACT");
    if (key == Qt::Key_unknown) {
        // Where the mouse is, which is not where the menu belongs.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), list()->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(list(), &event);
    } else {
        QTest::keyClick(list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QCOMPARE(menu.opened, 1);
    // The expected point is the middle of row 1 in screen coordinates, so a menu opened at the
    // event's own (1, 1) fails.
    QCOMPARE(menu.position, list()->viewport()->mapToGlobal(list()->visualItemRect(list()->item(1)).center()));
    QCOMPARE(menu.entries,
             QStringList({"Copy ID", "Copy IPv4 address", "Copy as CSV row", QString::fromUtf8("Export list\u2026")}));
    // It acts on the selected device.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("00A1B3"));

    // Other keys open nothing.
    MenuWatcher none;
    QTest::keyClick(list(), Qt::Key_F10, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_F10);
    QCoreApplication::processEvents();
    QCOMPARE(none.opened, 0);
}

void TestKeyboard::rightClick_selectsTheEntryForItsMenuWithoutProbing()
{
    web = std::make_unique<WebInterfaces>();
    QVERIFY(web->open("192.0.2.5"));
    QVERIFY(web->open("192.0.2.6"));
    simulator = std::make_unique<SimulatorProcess>(
        QStringList{"--device", "00A1B2,0,192.0.2.5,255.255.255.0,192.0.2.1,Server room", "--ipv6",
                    "00A1B2=", "--device", "00A1B3,0,192.0.2.6,255.255.255.0,192.0.2.1,Store", "--ipv6", "00A1B3="});
    startWindow(simulator->network(web->port()), 2);
    click(0);
    // The later check expects 0 for this same address, so reading the count also starts it anew:
    // this read takes out the probe of the first click.
    QCOMPARE(web->connectionsTo("192.0.2.5"), 1);
    QGuiApplication::clipboard()->clear();

    // The press selects; the menu event that follows it opens the menu on that entry.
    const QPoint entry = list()->visualItemRect(list()->item(1)).center();
    MenuWatcher menu("CopyId_ACT");
    // Press, menu event and release are sent one by one, so that the selection can be checked
    // before the menu opens.
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, entry);
    QVERIFY(list()->item(1)->isSelected());
    QContextMenuEvent event(QContextMenuEvent::Mouse, entry, list()->viewport()->mapToGlobal(entry));
    QCoreApplication::sendEvent(list()->viewport(), &event);
    QTest::mouseRelease(list()->viewport(), Qt::RightButton, {}, entry);
    QCOMPARE(menu.opened, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("00A1B3"));

    // The record is shown, nothing of what the probes would tell, and no probe went out.
    QCOMPARE(text("Name_ST"), QStringLiteral("Store"));
    QCOMPARE(text("IPv4Address_ST"), QStringLiteral("192.0.2.6"));
    QCOMPARE(text("IPv4Status_ST"), QString());
    QCOMPARE(text("IPv4WebLink_ST"), QString());
    QCOMPARE(web->connectionsTo("192.0.2.6"), 0);
    QCOMPARE(web->connectionsTo("192.0.2.5"), 0);

    // A plain click on it then probes.
    click(1);
    QTRY_COMPARE(text("IPv4Status_ST"), QStringLiteral("Web access via IPv4 possible"));
    QCOMPARE(web->connectionsTo("192.0.2.6"), 1);
}

void TestKeyboard::filterPlaceholder_namesItsShortcut()
{
    simulator = std::make_unique<SimulatorProcess>(MisfitAndFitting);
    startWindow(loopbackWithNetwork(simulator->port()), 2);
    auto *filter = window->findChild<QLineEdit *>("Filter_ED");
    // Taken from the platform rather than written out; where Find is Ctrl+F, the placeholder has
    // to read "Filter (Ctrl+F)".
    const QString shortcut = QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText);
    QCOMPARE(filter->placeholderText(), QStringLiteral("Filter (%1)").arg(shortcut));
    // The shortcut named is the one that reaches it.
    list()->setFocus();
    QTest::keySequence(window.get(), QKeySequence(QKeySequence::Find));
    QCOMPARE(QApplication::focusWidget(), filter);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
