/*
 * Drives the main window against a simulated network of three devices and checks that the
 * highlighted row, the details on show and the device a Save addresses are one and the same. Every
 * test begins with startWindow, which starts the simulator, builds the window on its network and
 * waits for the three rows. Clicks and keys then move the selection, and the simulator's record of
 * received datagrams tells how often a device was queried and what Save sent.
 */
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// A QByteArray's size leaves its own terminator out, so a zero that travels inside the datagram
// has to be appended for the comparison to match.
QByteArray withZero(const QByteArray &text)
{
    return QByteArray(text).append('\0');
}

} // namespace

// The details follow the list's selection however it moves, and Save goes to
// the device that is highlighted and shown.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void keyboardMove_showsAndSavesTheDeviceMovedTo_data();
    void keyboardMove_showsAndSavesTheDeviceMovedTo();
    void tabIntoTheList_showsTheDeviceItMakesCurrent();
    void ctrlArrow_movesTheHighlightAndTheDetailsTogether();
    void clickOnTheShownDevice_runsTheDetailsAgain();
    void moveOntoTheShownDevice_changesNothing();

private:
    void startWindow();
    void clickDevice(int row);
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    QString shownName() const { return window->findChild<QLabel *>("Name_ST")->text(); }
    // The tests take this query as the sign that the details ran: one run for a device adds one to
    // its count.
    qsizetype queriesFor(const QByteArray &id) { return simulator->received().count(id + " 6 IPv6"); }

    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

// Qt Test calls this after each test function and each data row, failed ones too. The window goes
// first, while the simulator it talks to is still there.
void TestSelection::cleanup()
{
    window.reset();
    simulator.reset();
    boxes.reset();
}

void TestSelection::startWindow()
{
    // DHCP devices: Save sends the DHCP command, which names only the device.
    simulator = std::make_unique<SimulatorProcess>(QStringList{
        "--device", "0A,1,127.0.0.5,255.0.0.0,127.0.0.1,alpha", "--device", "0B,1,127.0.0.6,255.0.0.0,127.0.0.1,bravo",
        "--device", "0C,1,127.0.0.7,255.0.0.0,127.0.0.1,charlie"});
    // Nothing listens on port 9: every web probe is refused at once.
    window = std::make_unique<TMain_Dlg>(simulator->network(9), ShortSearchTimings, ShortDeviceTimings);
    boxes = std::make_unique<MessageBoxWatcher>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Rows appear as the devices answer, so their number is awaited rather than expected at once.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 3, 5000);
}

// Rows are drawn on the viewport and visualItemRect is in its coordinates, so the click goes there
// and not to the list itself. Events still queued are then handled before the caller looks at the
// details.
void TestSelection::clickDevice(int row)
{
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    QCoreApplication::processEvents();
}

void TestSelection::keyboardMove_showsAndSavesTheDeviceMovedTo_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("keys"); // a named key, or text typed for type-ahead
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("id");

    // Each start row leaves the key somewhere to go: Down from row 0 and Up from row 2 both end on
    // row 1, bravo. The last row types "ch" after its five-character prefix is cut off, and
    // charlie is the one name that begins so.
    QTest::newRow("Down") << 0 << "Down"
                          << "bravo" << QByteArray("0B");
    QTest::newRow("Up") << 2 << "Up"
                        << "bravo" << QByteArray("0B");
    QTest::newRow("Home") << 2 << "Home"
                          << "alpha" << QByteArray("0A");
    QTest::newRow("End") << 0 << "End"
                         << "charlie" << QByteArray("0C");
    QTest::newRow("PgDn") << 0 << "PgDown"
                          << "charlie" << QByteArray("0C");
    QTest::newRow("PgUp") << 2 << "PgUp"
                          << "alpha" << QByteArray("0A");
    QTest::newRow("type-ahead") << 0 << "text ch"
                                << "charlie" << QByteArray("0C");
}

void TestSelection::keyboardMove_showsAndSavesTheDeviceMovedTo()
{
    QFETCH(int, startRow);
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QFETCH(QByteArray, id);
    const QHash<QString, Qt::Key> named{{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up},           {"Home", Qt::Key_Home},
                                        {"End", Qt::Key_End},   {"PgDown", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp}};

    startWindow();
    clickDevice(startRow);
    // Makes sure the starting device is shown, so that a match further down is the key's doing.
    QCOMPARE(shownName(), list()->item(startRow)->text());
    list()->setFocus();
    if (keys.startsWith("text "))
        QTest::keyClicks(list(), keys.mid(5));
    else
        QTest::keyClick(list(), named.value(keys));
    QCoreApplication::processEvents();

    QCOMPARE(list()->selectedItems().value(0)->text(), name);
    QCOMPARE(shownName(), name);
    QVERIFY(simulator->waitForReceived(3));
    QCOMPARE(queriesFor(id), 1);

    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    QTRY_COMPARE(boxes->seen.size(), 1);
    // Save adds three datagrams to the three already waited for, hence 6. They are the same
    // command three times, with the id of the device moved to: for Down, "0B 5 1" and a zero.
    QVERIFY(simulator->waitForReceived(6));
    QCOMPARE(simulator->receivedCommands(), QByteArrayList(3, withZero(id + " 5 1")));
}

void TestSelection::tabIntoTheList_showsTheDeviceItMakesCurrent()
{
    startWindow();
    // QApplication::focusWidget() is null unless a window of the program is active, so the focus
    // checks need this.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->findChild<QPushButton *>("Search_BTN")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list());
    QCoreApplication::processEvents();

    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(list()->selectedItems().value(0), list()->item(0));
    QCOMPARE(shownName(), QStringLiteral("alpha"));
    QTest::keyClick(list(), Qt::Key_Home); // already there: nothing runs again
    QVERIFY(simulator->waitForReceived(2));
    // Leaves time for an unwanted second query to arrive; without the wait a count of 1 could pass
    // too early.
    QTest::qWait(200);
    QCOMPARE(queriesFor("0A"), 1);
}

void TestSelection::ctrlArrow_movesTheHighlightAndTheDetailsTogether()
{
    startWindow();
    clickDevice(0);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Compares with whatever row is current instead of naming one: what matters is that highlight,
    // current row and details agree after Ctrl+Down.
    QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{list()->currentItem()});
    QCOMPARE(shownName(), list()->currentItem()->text());
}

void TestSelection::clickOnTheShownDevice_runsTheDetailsAgain()
{
    startWindow();
    clickDevice(1);
    // The current row stays the same here, so the second query has to come from the click itself
    // and not from a change of row.
    clickDevice(1);
    QVERIFY(simulator->waitForReceived(3));
    QTRY_COMPARE(queriesFor("0B"), 2);
    QCOMPARE(shownName(), QStringLiteral("bravo"));
}

// Home on the first device moves nothing, so nothing runs again.
void TestSelection::moveOntoTheShownDevice_changesNothing()
{
    startWindow();
    clickDevice(0);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Home);
    QTest::keyClick(list(), Qt::Key_Up);
    // Nothing is expected to happen, so there is no event to wait for, just a span in which a
    // repeated query would show up.
    QTest::qWait(300);
    QCOMPARE(queriesFor("0A"), 1);
    QCOMPARE(shownName(), QStringLiteral("alpha"));
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
