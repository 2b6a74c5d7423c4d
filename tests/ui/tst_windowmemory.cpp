/*
 * Plays two runs of the program within one process: a first window stores its place, list width
 * and chosen link, and a second one, made afresh, has to bring them back. leaveWindow is such a
 * first run; openOnTwoLinks opens a window on a list of links that a test can change while it
 * runs. The stored settings are shared by all tests, so init() and cleanup() both clear them, and
 * initTestCase() first moves them to Qt's test location. restorePlacement() is called on a new
 * window before it is shown.
 */
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "windowmemory.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Run on two screens side by side (twoscreens.json): 1600 × 1000 at the left, 1280 × 900 at the right.
class TestWindowMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fitted_keepsTheFrameOnOneScreen_data();
    void fitted_keepsTheFrameOnOneScreen();
    void placement_comesBackInTheNextRun_data();
    void placement_comesBackInTheNextRun();
    void nothingRemembered_leavesTheWindowAsItIs();
    void forgotten_leavesTheWindowAsItIs();
    void placementOffEveryScreen_comesBackOnOne_data();
    void placementOffEveryScreen_comesBackOnOne();
    void linksChooser_narrowsTheLinksHandedIn();
    void chosenLink_comesBackInTheNextRun();
    void chosenLinkThatIsGone_fallsBackToAllAndSaysSo();

private:
    std::unique_ptr<TMain_Dlg> newWindow();
    // The window on two links that both reach the device: lo, and lo again under another name.
    void openOnTwoLinks();
    // Looked up at each call, since tests replace the window; null without a window's Links_CB, so
    // a window must be open.
    QComboBox *chooser() const { return window->findChild<QComboBox *>(QStringLiteral("Links_CB")); }
    QString status() const { return window->findChild<QLabel *>(QStringLiteral("SearchStatus_ST"))->text(); }
    // The window reads this list through a function that captures the test, so a change here
    // reaches a window already open.
    DeviceLinks links{DeviceProtocol::broadcastDestination(), {}};
    QSplitter *splitter() const { return window->findChild<QSplitter *>(QStringLiteral("Splitter1")); }
    void leaveWindow(const QRect &geometry, int listWidth);

    // Outlives the window, which is built on its network: members are destroyed in reverse order.
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
};

void TestWindowMemory::initTestCase()
{
    // Must come before the first use of the settings, or they would be read from and cleared in
    // the user's own file.
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QGuiApplication::screens().size(), 2);
    // The test's own settings, never the user's.
    const QSettings settings(QStringLiteral("Korvel"), QStringLiteral("korvel-admin"));
    QVERIFY2(settings.fileName().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                            + QLatin1Char('/')),
             qPrintable(settings.fileName()));
    // Qt's test mode puts its files in a directory of this name. Together with the check above it
    // proves the switch has taken effect before init() clears anything.
    QVERIFY(settings.fileName().contains(QStringLiteral("qttest")));
}

void TestWindowMemory::init()
{
    // Also clears what an earlier run left behind if it ended before its cleanup.
    WindowMemory::forget();
    device = std::make_unique<LoopbackDevice>();
}

void TestWindowMemory::cleanup()
{
    // The window goes first, so nothing it might store on its way out survives the clearing below.
    window.reset();
    device.reset();
    WindowMemory::forget();
}

std::unique_ptr<TMain_Dlg> TestWindowMemory::newWindow()
{
    return std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
}

// A run that leaves the window at geometry with the list listWidth wide, and ends.
void TestWindowMemory::leaveWindow(const QRect &geometry, int listWidth)
{
    window = newWindow();
    window->setGeometry(geometry);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The width both panes share. Handing back the same total keeps the splitter from stretching
    // or shrinking the width asked for.
    const int total = splitter()->sizes().value(0) + splitter()->sizes().value(1);
    splitter()->setSizes({listWidth, total - listWidth});
    // A pane's minimum could refuse the width. Checked here, so that a later mismatch points to
    // the remembering and not to the set-up.
    QCOMPARE(splitter()->sizes().value(0), listWidth);
    window->rememberPlacement();
    window.reset();
}

void TestWindowMemory::fitted_keepsTheFrameOnOneScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");

    // A frame already whole on one screen must come back untouched, on either screen.
    QTest::newRow("inside the left") << QRect(100, 50, 1100, 700) << QRect(100, 50, 1100, 700);
    QTest::newRow("inside the right") << QRect(1700, 10, 1100, 700) << QRect(1700, 10, 1100, 700);
    // 600 + 700 is 1300, past the bottom at 1000, so the frame moves up to 1000 - 700 = 300 and
    // keeps its size.
    QTest::newRow("past the left's bottom") << QRect(100, 600, 1100, 700) << QRect(100, 300, 1100, 700);
    // The right screen ends at 1600 + 1280 = 2880 and the frame at 3100, so it moves left to 2880
    // - 1100 = 1780.
    QTest::newRow("mostly on the right, past its edge") << QRect(2000, 100, 1100, 700) << QRect(1780, 100, 1100, 700);
    QTest::newRow("above every screen") << QRect(100, -800, 1100, 700) << QRect(100, 0, 1100, 700);
    // Touching no screen, the frame goes to the nearest corner of the left one: 1600 - 1100 = 500
    // and 1000 - 700 = 300.
    QTest::newRow("off every screen") << QRect(5000, 4000, 1100, 700) << QRect(500, 300, 1100, 700);
    // Moving cannot help a frame larger than its screen: it is cut to 1280 x 900 and starts at the
    // screen's corner.
    QTest::newRow("larger than the right") << QRect(1600, 0, 1500, 1000) << QRect(1600, 0, 1280, 900);
    QTest::newRow("larger than any") << QRect(-50, -50, 4000, 3000) << QRect(0, 0, 1600, 1000);
}

void TestWindowMemory::fitted_keepsTheFrameOnOneScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, fitted);
    // The screens are handed in as plain rectangles, so these rows do not depend on the real ones.
    const QList<QRect> screens{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1280, 900)};
    QCOMPARE(WindowMemory::fitted(frame, screens), fitted);
}

void TestWindowMemory::placement_comesBackInTheNextRun_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("listWidth");

    // Both places lie whole on one screen (120 + 1180 = 1300 of 1600; 1650 + 1150 = 2800 of 2880),
    // so nothing needs fitting and they must return exactly.
    QTest::newRow("the left screen") << QRect(120, 80, 1180, 760) << 260;
    QTest::newRow("the right screen") << QRect(1650, 40, 1150, 740) << 180;
}

void TestWindowMemory::placement_comesBackInTheNextRun()
{
    QFETCH(QRect, geometry);
    QFETCH(int, listWidth);
    leaveWindow(geometry, listWidth);

    window = newWindow();
    QVERIFY(window->restorePlacement());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->geometry(), geometry);
    QCOMPARE(splitter()->sizes().value(0), listWidth);
}

void TestWindowMemory::nothingRemembered_leavesTheWindowAsItIs()
{
    window = newWindow();
    const QSize designSize = window->size();
    // The result tells whether a placement was found; without one, the window must not be touched.
    QVERIFY(!window->restorePlacement());
    QCOMPARE(window->size(), designSize);
}

// What --reset-window does before the window is made.
void TestWindowMemory::forgotten_leavesTheWindowAsItIs()
{
    window = newWindow();
    const QSize designSize = window->size();
    const int designListWidth = splitter()->sizes().value(0);
    window.reset();
    // Every value differs from the design's, so a placement that was not forgotten could not pass
    // for the untouched window.
    leaveWindow(QRect(300, 200, designSize.width() + 100, designSize.height() + 50), designListWidth + 90);

    WindowMemory::forget();
    window = newWindow();
    QVERIFY(!window->restorePlacement());
    QCOMPARE(window->size(), designSize);
    QCOMPARE(splitter()->sizes().value(0), designListWidth);
}

void TestWindowMemory::placementOffEveryScreen_comesBackOnOne_data()
{
    QTest::addColumn<QRect>("geometry");

    // As after a screen that was there has gone, or another resolution.
    QTest::newRow("off every screen") << QRect(6000, 5000, 1100, 700);
    QTest::newRow("above every screen") << QRect(200, -2000, 1100, 700);
    QTest::newRow("larger than any screen") << QRect(0, 0, 3000, 2200);
    // Ends at 2100, across the border at 1600, and at 1200, below both screens. The frame must end
    // up on one screen, not spread over two.
    QTest::newRow("across both, past the bottom") << QRect(1000, 500, 1100, 700);
}

void TestWindowMemory::placementOffEveryScreen_comesBackOnOne()
{
    QFETCH(QRect, geometry);
    leaveWindow(geometry, 200);

    window = newWindow();
    QVERIFY(window->restorePlacement());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // With the title bar and borders, since a title bar off the screen could not be grasped to
    // move the window.
    const QRect frame = window->frameGeometry();
    bool onAScreen = false;
    // One screen has to hold the whole frame; being covered by two together does not count.
    for (const QScreen *screen : QGuiApplication::screens())
        onAScreen = onAScreen || screen->availableGeometry().contains(frame);
    QVERIFY2(
        onAScreen,
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
}

void TestWindowMemory::openOnTwoLinks()
{
    // Read from the current device each time, as a test may have replaced it since the last
    // window.
    links = device->links();
    links.interfaces.first().networks = {{QHostAddress(QHostAddress::LocalHost), 8}};
    // A copy that differs in name only, so requests on both links arrive at the same device and
    // can be counted there.
    LinkInterface renamed = links.interfaces.constFirst();
    renamed.name = QStringLiteral("kvl1");
    links.interfaces.append(renamed);
    // Hands out the list as it is at the moment of the call, which is how a link added later gets
    // noticed.
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[this] { return links; }}, ShortSearchTimings,
                                         ShortDeviceTimings);
    window->restorePlacement();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Only the links handed in are offered, each with the workstation's address there; one chosen takes the search
// alone, and all of them again with "all".
void TestWindowMemory::linksChooser_narrowsTheLinksHandedIn()
{
    openOnTwoLinks();
    // One request for each link: two links, two requests.
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QCOMPARE(chooser()->count(), 3);
    QCOMPARE(chooser()->itemText(0), QStringLiteral("all"));
    QCOMPARE(chooser()->itemText(1), QStringLiteral("lo (127.0.0.1)"));
    QCOMPARE(chooser()->itemText(2), QStringLiteral("kvl1 (127.0.0.1)"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label23"))->buddy(), chooser());

    // Emitting the signal stands for a person's choice but does not move the combo box itself. The
    // text checked below is therefore the window's own doing.
    chooser()->activated(2);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    // No second request: the link not chosen stays silent.
    QVERIFY(device->idle());
    QCOMPARE(chooser()->currentText(), QStringLiteral("kvl1 (127.0.0.1)"));
    // A link that comes up is offered at the next search; the choice holds.
    links.interfaces.append(LinkInterface(1, QStringLiteral("kvl2"), links.interfaces.constFirst().networks));
    window->findChild<QPushButton *>(QStringLiteral("Search_BTN"))->click();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QVERIFY(device->idle());
    QCOMPARE(chooser()->count(), 4);
    QCOMPARE(chooser()->currentText(), QStringLiteral("kvl1 (127.0.0.1)"));

    chooser()->activated(0);
    // All again means three by now: lo, kvl1 and the kvl2 added above.
    for (int request = 0; request < 3; ++request)
        QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QVERIFY(device->idle());
}

void TestWindowMemory::chosenLink_comesBackInTheNextRun()
{
    openOnTwoLinks();
    chooser()->activated(2);
    window->rememberPlacement();
    window.reset();
    // A fresh device, so that requests left over from the first window are not counted for the
    // second.
    device = std::make_unique<LoopbackDevice>();

    openOnTwoLinks();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QVERIFY(device->idle());
    QCOMPARE(chooser()->currentText(), QStringLiteral("kvl1 (127.0.0.1)"));
}

void TestWindowMemory::chosenLinkThatIsGone_fallsBackToAllAndSaysSo()
{
    // Stored directly, as if by an earlier run; neither link offered has this name.
    WindowMemory::rememberChosenLink(QStringLiteral("enx00e04c680001"));
    openOnTwoLinks();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QCOMPARE(chooser()->currentIndex(), 0);
    QCOMPARE(status(), QStringLiteral("Searching\u2026 The link enx00e04c680001 chosen last time is gone: every "
                                      "link is searched."));
    // Once said; the fallback is what is remembered.
    window->findChild<QPushButton *>(QStringLiteral("Search_BTN"))->click();
    QCOMPARE(status(), QStringLiteral("Searching\u2026"));
    // Stores the state after the fallback, which must replace the name put there at the start.
    window->rememberPlacement();
    QCOMPARE(WindowMemory::chosenLink(), QString());
}

// Real windows and screens are involved, so the full QApplication is needed.
QTEST_MAIN(TestWindowMemory)
#include "tst_windowmemory.moc"
