/*
 * Tests the journal of changes and the undo built on it, with one simulated device at 127.0.0.5.
 * init provides a fresh folder and simulator, startWindow opens the window with a journal path,
 * and the tests then select the device and save or undo. Results are read in three places: the
 * message boxes, the journal file and the simulator's log. Where nothing may have been sent,
 * readEverythingSent must run before the log is looked at, or a command still under way would be
 * missed.
 */
#include "changejournal.h"
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same settings init gives the simulated device. The first argument is false for a static
// address; true means DHCP, and the window then words the settings as just "DHCP".
const Ipv4Settings Reported(false, "127.0.0.5", "255.0.0.0", "127.0.0.1");

} // namespace

// The window records each Save in the journal it is handed, and undoes the selected device's last change from it.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void save_isRecorded_andUndoSendsBackWhatTheDeviceReportedBefore();
    void undo_ofADeviceChangedSince_asksSoAndNoSendsNothing();
    void undo_quotesTheJournalsSettingsAsWritten();
    void undo_withNothingConfirmed_saysSoAndSendsNothing();
    void save_withAJournalThatCannotBeWritten_sendsNothingAndNamesIt();
    void undo_isOfferedOnlyWithAJournal();

private:
    void startWindow(const QString &journalPath);
    void selectDevice();
    void undo();
    void askToUndoAChangeLeftAt99(const Ipv4Settings &before);
    void readEverythingSent();
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }

    // Deletes the folder and the journal in it when init replaces it for the next test, or with
    // the test object at the end.
    std::unique_ptr<QTemporaryDir> folder;
    QString journal;
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

void TestUndo::init()
{
    folder = std::make_unique<QTemporaryDir>();
    // This is just a path: no file exists there until the window or a test writes one.
    journal = folder->filePath(u"changes.jsonl"_s);
    simulator = std::make_unique<SimulatorProcess>(
        QStringList{"--device", "0A,0,127.0.0.5,255.0.0.0,127.0.0.1,Undone"});
}

void TestUndo::cleanup()
{
    // The window goes first, while the simulator and the watcher for its boxes still exist.
    window.reset();
    boxes.reset();
    simulator.reset();
}

void TestUndo::startWindow(const QString &journalPath)
{
    DeviceNetwork network = simulator->network(9);
    // Must be set before the network is moved into the window. An empty path means no journal, and
    // then the window has no undo action.
    network.journal = journalPath;
    window = std::make_unique<TMain_Dlg>(std::move(network), QuickListTimings, ShortDeviceTimings);
    // The devices live on loopback, which Save asks about: Yes to every question.
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::Yes);
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
}

void TestUndo::selectDevice()
{
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    QCoreApplication::processEvents();
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
}

void TestUndo::undo()
{
    auto *action = window->findChild<QAction *>("UndoChange_ACT");
    QVERIFY(action);
    QVERIFY(list()->actions().contains(action));
    // Triggering a disabled action does nothing, and the caller would then wait in vain for a box.
    // The action is enabled once there is a journal and a selected device.
    QVERIFY(action->isEnabled());
    action->trigger();
}

// A change from before recorded that left the device at 127.0.0.99, which reports 127.0.0.5 now: undo asks, and is
// answered No.
void TestUndo::askToUndoAChangeLeftAt99(const Ipv4Settings &before)
{
    // Written before the window starts, so the entry is already there when undo looks for the
    // device's last change.
    QFile file(journal);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        journalLine({u"c1"_s, QDateTime::currentDateTimeUtc(), u"korvelctl"_s, u"ops"_s, u"h"_s, u"lo"_s, "0A", before,
                     Ipv4Settings(false, "127.0.0.99", "255.0.0.0", "127.0.0.1"), ChangeOutcome::Confirmed}));
    file.close();
    startWindow(journal);
    // Takes the place of the watcher that answers Yes, so the question gets No and the count of
    // boxes starts at zero.
    boxes = std::make_unique<MessageBoxWatcher>(QMessageBox::No);
    selectDevice();
    undo();
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen.size(), 1, 5000);
}

// What the window sent is queued at the simulator before a datagram sent now: once it has read that one, its log
// holds everything.
void TestUndo::readEverythingSent()
{
    LoopbackDevice marker;
    // writeDatagram returns the number of bytes sent, and "after" has 5.
    QCOMPARE(marker.socket.writeDatagram("after", QHostAddress::LocalHost, simulator->port()), 5);
    QTRY_VERIFY_WITH_TIMEOUT(simulator->received().contains("after"), 3000);
}

void TestUndo::save_isRecorded_andUndoSendsBackWhatTheDeviceReportedBefore()
{
    startWindow(journal);
    selectDevice();
    auto *address = window->findChild<QLineEdit *>("IPv4Address_ED");
    // Typing replaces the selected text; otherwise the keys would be added to the address already
    // in the field.
    address->selectAll();
    QTest::keyClicks(address, u"127.0.0.15"_s);
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    // One Save is applied three times by the device, so the undo further down brings the total to
    // 6.
    QTRY_COMPARE_WITH_TIMEOUT(simulator->linesStartingWith("applied").size(), 3, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Information);

    auto record = readJournal(journal);
    QVERIFY(std::holds_alternative<JournalRecord>(record));
    QList<JournalEntry> changes = std::get<JournalRecord>(record).changes;
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].program, u"korvel-admin"_s);
    QCOMPARE(changes[0].id, QByteArray("0A"));
    // The journal keeps what the device reported before the Save, not what the editor held, and
    // undo depends on that.
    QCOMPARE(changes[0].before, Reported);
    QCOMPARE(changes[0].after.address.text, QByteArray("127.0.0.15"));
    QCOMPARE(changes[0].outcome, ChangeOutcome::Confirmed);

    // With the boxes of the Save gone, index 0 below is the question undo asks.
    boxes->seen.clear();
    undo();
    QTRY_COMPARE_WITH_TIMEOUT(simulator->linesStartingWith("applied").size(), 6, 5000);
    QCOMPARE(simulator->linesStartingWith("applied").last(),
             QByteArray("applied 0A static 127.0.0.5 255.0.0.0 127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(boxes->reports().size(), 1, 5000);
    // The full list of boxes includes the question, which reports() leaves out: seen[0] asks, and
    // reports()[0] tells how it went.
    QCOMPARE(boxes->seen[0].icon, QMessageBox::Question);
    // The beginning and the end of the text are compared, and what stands between them is left
    // open.
    QVERIFY2(boxes->seen[0].text.startsWith(u"Undo the change of 0A from "_s), qPrintable(boxes->seen[0].text));
    QVERIFY(boxes->seen[0].text.endsWith(
        u" and send the settings it reported before: static address 127.0.0.5, subnet mask 255.0.0.0, gateway "
        "127.0.0.1?"_s));
    // With No as the default, an Enter pressed by accident sends nothing.
    QCOMPARE(boxes->seen[0].defaultButton, QMessageBox::No);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Information);
    record = readJournal(journal);
    changes = std::get<JournalRecord>(record).changes;
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[1].before.address.text, QByteArray("127.0.0.15"));
    QCOMPARE(changes[1].after, Reported);
    QCOMPARE(changes[1].outcome, ChangeOutcome::Confirmed);
}

void TestUndo::undo_ofADeviceChangedSince_asksSoAndNoSendsNothing()
{
    askToUndoAChangeLeftAt99(Ipv4Settings(true, "127.0.0.7", "255.0.0.0", "127.0.0.1"));
    // A failed check inside the helper returns from the helper alone. Going on could read seen[0]
    // from an empty list, so the test ends here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(boxes->seen[0].icon, QMessageBox::Question);
    QVERIFY2(boxes->seen[0].text.startsWith(
                 u"0A reports static address 127.0.0.5, subnet mask 255.0.0.0, gateway 127.0.0.1 now, not the static "
                 "address 127.0.0.99, subnet mask 255.0.0.0, gateway 127.0.0.1 its change from "_s),
             qPrintable(boxes->seen[0].text));
    QCOMPARE(boxes->seen[0].informativeText, u"Send the settings it reported before that change anyway: DHCP?"_s);
    QCOMPARE(boxes->seen[0].defaultButton, QMessageBox::No);
    readEverythingSent();
    QCOMPARE(simulator->receivedCommands(), QByteArrayList());
    // The answer No is the end of it: no report follows the question.
    QCOMPARE(boxes->seen.size(), 1);
}

// The settings before come from the journal, as a device once reported them: a text there that looks like markup is
// shown as it stands, in the question's detail too.
void TestUndo::undo_quotesTheJournalsSettingsAsWritten()
{
    askToUndoAChangeLeftAt99(Ipv4Settings(false, "<b>127.0.0.7</b>", "255.0.0.0", "127.0.0.1"));
    if (QTest::currentTestFailed())
        return;
    // Qt's default format, AutoText, can take the tags in the address for rich text and show the
    // address in bold without them.
    QCOMPARE(boxes->seen[0].textFormat, Qt::PlainText);
    QCOMPARE(boxes->seen[0].informativeText,
             u"Send the settings it reported before that change anyway: static address <b>127.0.0.7</b>, subnet mask "
             "255.0.0.0, gateway 127.0.0.1?"_s);
    readEverythingSent();
    QCOMPARE(simulator->receivedCommands(), QByteArrayList());
}

void TestUndo::undo_withNothingConfirmed_saysSoAndSendsNothing()
{
    startWindow(journal);
    selectDevice();
    // The action is enabled although no journal file exists yet: whether there is anything to undo
    // is found out after the click, and the answer comes in a box.
    undo();
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen.size(), 1, 5000);
    QCOMPARE(boxes->seen[0].icon, QMessageBox::Information);
    QCOMPARE(boxes->seen[0].text, u"No confirmed change of 0A is recorded in the journal %1."_s.arg(journal));
    readEverythingSent();
    QCOMPARE(simulator->receivedCommands(), QByteArrayList());
}

void TestUndo::save_withAJournalThatCannotBeWritten_sendsNothingAndNamesIt()
{
    QFile blocker(folder->filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // The path treats an ordinary file as a folder, so opening the journal fails with "Not a
    // directory" whatever rights the user has, which a write-protected folder would not ensure for
    // root.
    const QString unwritable = blocker.fileName() + u"/changes.jsonl"_s;
    startWindow(unwritable);
    selectDevice();
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes->reports().size(), 1, 5000);
    QCOMPARE(boxes->reports()[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes->reports()[0].text,
             u"Nothing was sent: the journal %1 cannot be written: Not a directory"_s.arg(unwritable));
    readEverythingSent();
    QCOMPARE(simulator->receivedCommands(), QByteArrayList());
}

void TestUndo::undo_isOfferedOnlyWithAJournal()
{
    startWindow({});
    QCOMPARE(window->findChild<QAction *>("UndoChange_ACT"), nullptr);
    // Without this, startWindow would build the second window while the first still existed, as
    // the old one is destroyed only on assignment.
    window.reset();
    startWindow(journal);
    auto *action = window->findChild<QAction *>("UndoChange_ACT");
    QVERIFY(action);
    QCOMPARE(action->text(), u"Undo last change"_s);
    // A journal alone is not enough: undo needs a selected device to know whose change to look up.
    QVERIFY(!action->isEnabled());
    selectDevice();
    QVERIFY(action->isEnabled());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
