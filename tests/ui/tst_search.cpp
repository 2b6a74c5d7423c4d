/*
 * Tests the main window's search against a device played on loopback: the window sends its request
 * when shown or when Search_BTN is clicked, the test takes the request, answers with hand-written
 * replies and checks the list and the status line. Replies are read on the ticks of a poll timer,
 * so the effects of an answer are waited for, while those of a click or of showing are checked at
 * once. init gives every test a fresh device and a window not yet shown; tests that need other
 * links or timings replace that window first. A request is taken before it is answered.
 */
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

using namespace WindowControls;

namespace {

// Keeps the row order, so that comparisons also check the order in which devices were listed.
QStringList captions(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

// QtTest runs init and cleanup around every test function, and around every row of one with data,
// so no device or window carries over.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void show_searchesAtOnceWithTheFourByteRequest();
    void replies_areListedOnePerTickInArrivalOrder();
    void duplicatesAndShortReplies_areIgnored();
    void deviceHeardOnTwoInterfaces_isListedOnce();
    void invalidId_isIgnoredAndTheWindowGoesOn();
    void secondSearch_listsOnlyItsOwnDevices();
    void restoringTheWindow_doesNotSearch();
    void captions_showDeviceBytesAsPlainText();
    void statusLine_countsTheListedDevices();
    void statusLine_saysWhenNobodyAnswered();
    void statusLine_givesTheReasonOfARefusedSearch_data();
    void statusLine_givesTheReasonOfARefusedSearch();
    void linkThatComesUp_isSearchedAtTheNextSearch();
    void repeatedReplies_takeNoTick();
    void statusLine_saysHowManyRepliesWereLost();
    void statusLine_namesALinkThatWentAway();
    void statusLine_namesAConnectedLinkWithoutIPv4();

private:
    // Looked up at each call, because several tests replace the window and a kept pointer would
    // then dangle.
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    QString status() const { return window->findChild<QLabel *>("SearchStatus_ST")->text(); }
    void showAndTakeRequest();

    // Declared before the window, so that it is destroyed after the window that talks to it.
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
};

namespace {
// For searches nobody answers: what counts is that the answer time passes, not how long it is.
constexpr SearchTimings UnansweredTimings{ShortSearchTimings.pollInterval, std::chrono::milliseconds(200)};
} // namespace

// The window is built but not shown, so no request has gone out yet. Tests can still connect to
// its timer or put another window in its place without a stray request reaching the device.
void TestSearch::init()
{
    device = std::make_unique<LoopbackDevice>();
    window = std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
}

void TestSearch::cleanup()
{
    // The window goes first, since its network came from the device.
    window.reset();
    device.reset();
}

// Starts the first search and removes its request from the device, so that a later take or idle
// sees only what follows.
void TestSearch::showAndTakeRequest()
{
    window->show();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
}

void TestSearch::show_searchesAtOnceWithTheFourByteRequest()
{
    window->show();
    // Compared as hex because the request ends in a space: 30 20 31 20 is "0 1 " with both blanks
    // visible in a failure message.
    QCOMPARE(device->take().data().toHex(), QByteArray("30203120"));
    // One interface means one request; a second one would show up here.
    QVERIFY(device->idle());

    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    // Nothing is selected yet, so the details stay disabled and their labels blank.
    QVERIFY(!pages->isEnabled());
    for (const QString &name : ValueLabels)
        QVERIFY2(window->findChild<QLabel *>(name)->text().isEmpty(), qPrintable(name));
    QCOMPARE(list()->count(), 0);
}

void TestSearch::replies_areListedOnePerTickInArrivalOrder()
{
    showAndTakeRequest();
    // The fields are separated by spaces: the id comes first, and the caption is everything from
    // the sixth field on, so it may contain spaces itself.
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 first");
    device->answer("0B 0 127.0.0.11 255.0.0.0 127.0.0.1 second");
    device->answer("0C 0 127.0.0.12 255.0.0.0 127.0.0.1 third");

    // The count after every tick: several devices never appear in one tick.
    auto *pollTimer = window->findChild<QTimer *>("PollTimer1");
    QCOMPARE(pollTimer->intervalAsDuration(), ShortSearchTimings.pollInterval);
    QList<int> counts;
    // Qt calls slots in the order in which they were connected, so this one runs after those
    // connected to the timer earlier and sees the list as they left it.
    connect(pollTimer, &QTimer::timeout, this, [&] { counts.append(list()->count()); });
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 3, 3000);
    // Each count may exceed the one before by one at most: 0, 1, 2 passes, 0, 2 fails.
    for (qsizetype tick = 1; tick < counts.size(); ++tick)
        QVERIFY2(counts[tick] - counts[tick - 1] <= 1, qPrintable(QString::number(counts[tick])));
    // Without this the loop above would pass on no counts at all. Seeing 1 and 2 proves that the
    // list was observed while it grew.
    QVERIFY(counts.contains(1) && counts.contains(2));
    QCOMPARE(captions(list()), QStringList({"first", "second", "third"}));
    QVERIFY(!list()->item(0)->icon().isNull());
    // Users must not be able to rename a device by editing its list entry.
    QVERIFY(!(list()->item(0)->flags() & Qt::ItemIsEditable));
}

void TestSearch::duplicatesAndShortReplies_areIgnored()
{
    showAndTakeRequest();
    // The same id in lower and upper case is one device, and the first reply wins. The reply of 0B
    // ends after five fields, without a caption, and is dropped.
    device->answer("00a1b2 1 127.0.0.10 255.0.0.0 127.0.0.1 original");
    device->answer("00A1B2 0 127.0.0.99 255.0.0.0 127.0.0.1 copy");
    device->answer("0B 0 127.0.0.11 255.0.0.0 127.0.0.1");
    device->answer("0C 0 127.0.0.12 255.0.0.0 127.0.0.1 last");

    // Replies are listed in arrival order, so once "last" is there the copy and the short reply
    // before it have been dealt with.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 2, 5000);
    QCOMPARE(captions(list()), QStringList({"original", "last"}));
}

void TestSearch::deviceHeardOnTwoInterfaces_isListedOnce()
{
    // The same interface handed in twice stands for two links that both reach the device.
    DeviceLinks links = device->links();
    links.interfaces.append(links.interfaces.constFirst());
    // Takes the place of the window from init, which was never shown and so has sent nothing.
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[links] { return links; }}, ShortSearchTimings,
                                         ShortDeviceTimings);
    window->show();
    // One request arrives for each of the two interface entries, and each is answered, so the
    // window receives the same reply twice.
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 twice");
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 twice");
    QVERIFY(device->idle());

    // The count reaches 1 after the first reply already. Only the wait that follows gives a second
    // entry the time to appear.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QTest::qWait(ticksMs(4)); // more ticks read the second reply
    QCOMPARE(captions(list()), QStringList{"twice"});
}

void TestSearch::invalidId_isIgnoredAndTheWindowGoesOn()
{
    showAndTakeRequest();
    // G is no hexadecimal digit, and the nine digits of the next id are more than 32 bits can
    // hold. The valid reply comes last, so its entry shows that the window read past both.
    device->answer("12G4 1 127.0.0.10 255.0.0.0 127.0.0.1 broken");
    device->answer("123456789 1 127.0.0.10 255.0.0.0 127.0.0.1 too long");
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 fine");

    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 5000);
    QCOMPARE(captions(list()), QStringList({"fine"}));
    // A message box would hold up the window until somebody closed it, so bad replies must not
    // raise one.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestSearch::secondSearch_listsOnlyItsOwnDevices()
{
    showAndTakeRequest();
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 old one");
    device->answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 old two");
    // Stops at exactly one entry: the reply "old two" is still unread when the next search starts,
    // which is the case under test.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);

    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(list()->count(), 0);
    // Copied before the next take, which replaces lastRequest.
    const QNetworkDatagram firstRequest = device->lastRequest;
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    // The new search sends from another port, so replies still addressed to the old one cannot be
    // mistaken for its own.
    QVERIFY(device->lastRequest.senderPort() != firstRequest.senderPort());

    device->answer("0C 1 127.0.0.12 255.0.0.0 127.0.0.1 new");
    // Device 0A was listed by the first search. It must appear again, so the ids already seen have
    // to be forgotten between searches.
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 old one");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 2, 3000);
    QTest::qWait(ticksMs(4)); // the second reply of the first search never shows up
    QCOMPARE(captions(list()), QStringList({"new", "old one"}));
}

void TestSearch::restoringTheWindow_doesNotSearch()
{
    showAndTakeRequest();
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Events made by a program do not have that flag, so it is set by hand.
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    // Delivered the way the window system delivers it, past sendEvent, which
    // would clear the spontaneous flag.
    static_cast<QObject *>(window.get())->event(&restored);
    // A search goes out on showing or on the next tick, well within these.
    QTest::qWait(ticksMs(3));
    // Asks first whether anything arrived and takes it only then. Otherwise the datagram stays
    // null, which is the result wanted here.
    const QNetworkDatagram unexpected = device->idle(0) ? QNetworkDatagram() : device->take();
    QVERIFY2(unexpected.isNull(), unexpected.data().constData());

    // Showing the window from the program gives a show event that is not spontaneous, and that one
    // does search. This separates the two cases.
    window->hide();
    window->show();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
}

void TestSearch::captions_showDeviceBytesAsPlainText()
{
    showAndTakeRequest();
    // The bytes c3 a9 are a valid UTF-8 é, while ff can never occur in UTF-8 and must turn into
    // the replacement character U+FFFD, which is ef bf bd. The tags have to survive as they are.
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 <b>x</b> caf\xc3\xa9 \xff");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QCOMPARE(list()->item(0)->text(), QString::fromUtf8("<b>x</b> caf\xc3\xa9 \xef\xbf\xbd"));
}

void TestSearch::statusLine_countsTheListedDevices()
{
    auto *label = window->findChild<QLabel *>("SearchStatus_ST");
    QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Panel1"));
    // Plain text keeps anything that looks like markup from being rendered in the status line.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    showAndTakeRequest();
    QCOMPARE(status(), QStringLiteral("Searching\u2026"));

    // The captions are chosen to mislead: with the first device listed the line must read "1
    // device", although that device calls itself "3 devices".
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 3 devices");
    device->answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 <b>two</b>");
    device->answer("0C 1 127.0.0.12 255.0.0.0 127.0.0.1 three");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QCOMPARE(status(), QStringLiteral("1 device"));
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 3, 3000);
    QCOMPARE(status(), QStringLiteral("3 devices"));
    // With devices listed, the end of the answer time must not turn the line into "No device
    // answered."
    QTest::qWait(int(ShortSearchTimings.answerTime.count()) + ticksMs(2)); // past the answer time, the count stays
    QCOMPARE(status(), QStringLiteral("3 devices"));

    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("Searching\u2026"));
}

void TestSearch::statusLine_saysWhenNobodyAnswered()
{
    window.reset();
    window = std::make_unique<TMain_Dlg>(device->network(), UnansweredTimings, ShortDeviceTimings);
    // Started before the window is shown, so the time measured is never shorter than the window's
    // own wait. The limit below is nine tenths of 200 ms, which is 180 ms.
    QElapsedTimer sinceShown;
    sinceShown.start();
    showAndTakeRequest();
    QCOMPARE(status(), QStringLiteral("Searching\u2026"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("No device answered."), 5000);
    // The time handed in, not less (a coarse timer may fire a little early).
    QVERIFY2(sinceShown.elapsed() >= UnansweredTimings.answerTime.count() * 9 / 10,
             qPrintable(QString::number(sinceShown.elapsed())));

    // A late answer is still listed, and counted.
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 late");
    // The end of the answer time does not end the search: replies are still read, and the count
    // replaces the message.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 device"), 3000);
}

// An empty reason stands for text that depends on the system, where the test asks only that some
// reason follows the prefix.
void TestSearch::statusLine_givesTheReasonOfARefusedSearch_data()
{
    QTest::addColumn<bool>("withInterface");
    QTest::addColumn<QString>("reason"); // empty: the system's own words
    // The system refuses datagrams to port 0.
    QTest::newRow("refused by the system") << true << QString();
    QTest::newRow("no interface to send on") << false << QStringLiteral("no network interface can reach the devices");
}

void TestSearch::statusLine_givesTheReasonOfARefusedSearch()
{
    QFETCH(bool, withInterface);
    QFETCH(QString, reason);
    // Port 0 makes the send itself fail. Without interfaces there is nothing to send on, so the
    // port does not matter in that row.
    DeviceLinks links = loopbackLinks(0);
    if (!withInterface)
        links.interfaces.clear();
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[links] { return links; }}, UnansweredTimings,
                                         ShortDeviceTimings);
    window->show();
    const QString prefix = QStringLiteral("The search could not be sent: ");
    // Checked without waiting, because the failure is known as soon as the window is shown.
    QVERIFY2(status().startsWith(prefix), qPrintable(status()));
    QVERIFY2(status().size() > prefix.size() + 3, qPrintable(status()));
    if (!reason.isEmpty())
        QCOMPARE(status(), prefix + reason);
    // Waits past the answer time: "No device answered." must not replace the reason, since nobody
    // was asked.
    QTest::qWait(int(UnansweredTimings.answerTime.count()) + ticksMs(2));
    QVERIFY2(status().startsWith(prefix), qPrintable(status()));
}

void TestSearch::linkThatComesUp_isSearchedAtTheNextSearch()
{
    // The window keeps running while the machine's links change under it.
    DeviceLinks links = device->links();
    // Kept so that the interface can be put back later.
    const QList<LinkInterface> loopback = links.interfaces;
    links.interfaces.clear();
    // Captured by reference, unlike in deviceHeardOnTwoInterfaces_isListedOnce, so that changes to
    // links below reach the window the next time it reads them.
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[&links] { return links; }}, ShortSearchTimings,
                                         ShortDeviceTimings);
    window->show();
    QCOMPARE(status(), QStringLiteral("The search could not be sent: no network interface can reach the devices"));
    QVERIFY(device->idle());

    links.interfaces = loopback;
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("Searching\u2026"));
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 came up");
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 device"), 3000);
    QCOMPARE(captions(list()), QStringList{"came up"});

    // When it goes again, the next search says so and names no link.
    links.interfaces.clear();
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("The search could not be sent: no network interface can reach the devices"));
    // The link disappears just before the click, so the new search never had it and must not
    // report it as lost.
    QVERIFY(!status().contains(loopback.first().name));
    QCOMPARE(list()->count(), 0);
    QVERIFY(device->idle());
}

void TestSearch::repeatedReplies_takeNoTick()
{
    // The repeats share one id and make one device. With the 49 others that gives the 50 of the
    // last check.
    constexpr int Repeats = 2000;
    constexpr int Others = 49;
    auto *pollTimer = window->findChild<QTimer *>("PollTimer1");
    int ticks = 0;
    // Connected before the window is shown, so every tick of the search is counted.
    connect(pollTimer, &QTimer::timeout, this, [&] { ++ticks; });
    showAndTakeRequest();
    const QByteArray loud("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 loud");
    // Twenty batches of 100 with a short run of the event loop after each, so that unread replies
    // do not pile up. Replies lost to a full buffer would change the status line checked at the
    // end.
    for (int i = 0; i < Repeats; ++i) {
        device->answer(loud);
        // The window's endpoint takes them in while the event loop runs.
        if (i % 100 == 99)
            QTest::qWait(1);
    }
    // The ids run from B0 to Bf and on from B10 to B30, all different and none equal to 0A.
    for (int i = 0; i < Others; ++i)
        device->answer("B" + QByteArray::number(i, 16) + " 1 127.0.0.11 255.0.0.0 127.0.0.1 other");

    // Allows 20 ticks a device, 1000 in all. This is only the time limit; the bound that matters
    // is the 100 ticks checked next.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1 + Others, ticksMs(20 * (1 + Others)));
    // A tick per device, a few for the repeats a tick reads at most, and those that found nothing
    // while the test was still sending; each repeat taking its own would be thousands.
    QVERIFY2(ticks < 2 * (1 + Others), qPrintable(QString::number(ticks)));
    QCOMPARE(status(), QStringLiteral("50 devices"));
}

void TestSearch::statusLine_saysHowManyRepliesWereLost()
{
    // Their ids run from 100 to 1C7 in hexadecimal, all different, so no reply is dropped as a
    // duplicate and the sum can come out at exactly 200.
    constexpr int Devices = 200;
    DeviceNetwork network = device->network();
    // A small limit makes the loss certain enough to test with only 200 replies.
    network.receiving = QueueLimits{4096};
    window = std::make_unique<TMain_Dlg>(network, QuickListTimings, ShortDeviceTimings);
    showAndTakeRequest();
    // All at once while the window's event loop does not run: the small buffer overflows.
    for (int i = 0; i < Devices; ++i)
        device->answer(QByteArray::number(0x100 + i, 16) + " 1 127.0.0.10 255.0.0.0 127.0.0.1 device");

    // Every reply is either listed or counted as lost.
    static const QRegularExpression losses(
        QStringLiteral("^(\\d+) devices?; (\\d+) replies were lost: the receive buffer was full\\. "
                       "Search again to hear them\\.$"));
    // True once the line shows the losses, its count matches the list and both numbers add up to
    // 200, for example 60 listed and 140 lost. While received replies still wait for their tick
    // the sum is too small, so the check is repeated.
    const auto accounted = [&] {
        const QRegularExpressionMatch match = losses.match(status());
        return match.hasMatch() && match.captured(1).toInt() == list()->count()
               && match.captured(1).toInt() + match.captured(2).toInt() == Devices;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(accounted(), qPrintable(status()), 10000);
    // Makes sure that something was lost; a line with 0 lost replies would satisfy the sum as
    // well.
    QVERIFY(list()->count() < Devices);

    // The next search starts its own count.
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 alone");
    // The whole line must match, so a loss count left over from the first search would fail here.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 device"), 3000);
}

void TestSearch::statusLine_namesALinkThatWentAway()
{
    DeviceLinks links = device->links();
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[&links] { return links; }}, ShortSearchTimings,
                                         ShortDeviceTimings);
    showAndTakeRequest();
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 heard");
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 device"), 3000);

    // The link is taken away with no new search, so the window has to look at its links again
    // while the search runs. The device already heard stays counted.
    links.interfaces.clear();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 device. The link lo went away during the search."), 5000);

    // Back again: the next search has nothing to say of it.
    links = device->links();
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 heard");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    // A note about the link could still come later in the search, so the line is checked only
    // after the answer time.
    QTest::qWait(int(ShortSearchTimings.answerTime.count()) + ticksMs(2));
    QCOMPARE(status(), QStringLiteral("1 device"));
}

// Read at each search with the links: once the link has an address, the note goes.
void TestSearch::statusLine_namesAConnectedLinkWithoutIPv4()
{
    DeviceLinks links = device->links();
    // Loopback stays among the interfaces, so the search itself works. The name is only repeated
    // in the note, and the machine needs no such link.
    links.linksWithoutIPv4 = {QStringLiteral("enx00e04c680001")};
    window = std::make_unique<TMain_Dlg>(DeviceNetwork{[&links] { return links; }}, ShortSearchTimings,
                                         ShortDeviceTimings);
    showAndTakeRequest();
    const QString note = QStringLiteral("enx00e04c680001 is connected but has no IPv4 address: devices on it cannot "
                                        "answer.");
    // The note is there from the start of the search. After a device count it follows a full stop,
    // as the next check expects.
    QCOMPARE(status(), QStringLiteral("Searching\u2026 ") + note);
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 heard");
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 device. ") + note, 3000);

    links.linksWithoutIPv4.clear();
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    // Compares the whole line, so a note kept from the previous search would fail.
    QCOMPARE(status(), QStringLiteral("Searching\u2026"));
}

// Creates the QApplication that the window needs when Qt Widgets is in use, then runs the slots.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
