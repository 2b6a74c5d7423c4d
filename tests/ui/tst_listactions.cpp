/*
 * Runs the main window in Qt Test against device replies on the loopback network. The replies come
 * either from a simulator process, which startWindow launches, or from a LoopbackDevice whose
 * answers a test sends one at a time. The tests then act on widgets and actions found by object
 * name and compare the list, status line, clipboard, exported file or message boxes with the
 * expected result. startWindow gives the window callbacks that read exportFile and append to
 * opened, so exportFile must be set before an export is triggered. cleanup resets this shared
 * state after each test function and data row.
 */
#include "ctlrun.h"
#include "fakeneighbourlookup.h"
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "selecteddevice.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "windowcontrols.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>

#include <csignal>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace WindowControls;

namespace {

// The second answers to the first's ID in other letter case: a twin, not listed. It answers before
// the last device, so the twin is on the record once three devices are listed.
const QStringList SimulatedDevices{"--device", "0A,1,127.0.0.5,255.0.0.0,127.0.0.1,alpha",
                                   "--device", "0a,0,127.0.0.7,255.0.0.0,127.0.0.1,alpha's twin",
                                   "--device", "0B,0,127.0.0.6,255.0.0.0,127.0.0.1,Bravo hall",
                                   "--device", "1C2D,1,127.0.0.17,255.0.0.0,127.0.0.1,charlie"};

QString clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// What korvelctl's list writes of the simulated devices.
QByteArray korvelctlList(const SimulatorProcess &simulator, const QString &format)
{
    // Port 9 is the one startWindow gives the window, so both sides list the devices under the
    // same conditions; the export test compares the two outputs byte for byte.
    const CtlRun list = runKorvelctl(simulator.network(9).links, {"list", "--wait", "0.1", "--format", format}, 9);
    // QVERIFY returns without a value and so cannot stand in a function that returns bytes; qFatal
    // ends the whole test program instead.
    if (list.status != Success)
        qFatal("list failed: %s", list.errors.constData());
    return list.output;
}

// How a write of the export is made to fail.
enum class WriteFault {
    FileSizeLimit,          // the process may not grow a file past 4 KiB
    LargerThanTheFreeSpace, // the list is larger than what is left of a small filesystem
    NoFreeSpace,            // nothing is left of a small filesystem
};

// A file may grow no larger than the limit while this lives: the write past it fails with EFBIG,
// which would otherwise end the process with SIGXFSZ.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so it also covers a test log that goes to a file.
    // Keep the object's life down to the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit lowered = before;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        lowered.rlim_cur = bytes;
        // Ignored before the limit drops, so there is no moment at which a write past the limit
        // could raise the signal with its default action.
        signalHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the old limit is back before the signal gets its
        // old handler.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalHandler);
    }
    // A copy would put the old limit and handler back a second time, perhaps while another object
    // still relies on the lowered limit.
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    // The limits found by the constructor, soft and hard, for the destructor to put back.
    rlimit before{};
    void (*signalHandler)(int) = SIG_DFL;
};

// A small tmpfs on a directory, mounted in a mount namespace that this process enters for it, so that
// nothing outside sees the mount. Needs root. The test thread stays in the namespace; the mount goes.
class PrivateTmpfs
{
public:
    PrivateTmpfs(const QString &directory, const char *options)
        : path(QFile::encodeName(directory))
    {
        // The three steps build on one another. A new namespace starts as a copy whose mounts can
        // still pass changes to the outside, so they are made private before the tmpfs is mounted.
        // The first step that fails leaves its reason in failure and the rest are skipped.
        // Processes started by this thread afterwards, such as the simulator, inherit the
        // namespace.
        if (unshare(CLONE_NEWNS) != 0)
            failure = QStringLiteral("no private mount namespace: ") + qt_error_string(errno);
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failure = QStringLiteral("the mounts stay shared: ") + qt_error_string(errno);
        else if (mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0)
            failure = QStringLiteral("no tmpfs: ") + qt_error_string(errno);
    }
    ~PrivateTmpfs()
    {
        // Only a mount that succeeded is undone. MNT_DETACH takes it out of the tree even while a
        // file on it is still open, where a plain unmount would fail as busy.
        if (failure.isEmpty())
            umount2(path.constData(), MNT_DETACH);
    }
    // Two copies would both unmount the path.
    Q_DISABLE_COPY_MOVE(PrivateTmpfs)

    // Empty when the tmpfs is mounted.
    QString failure;

private:
    // In the file system's own encoding, as the mount calls take bytes, and kept for the unmount.
    QByteArray path;
};

// Writes to the file until the filesystem that holds it has no byte left.
void fillUp(const QString &fileName)
{
    // For a small filesystem only: nothing but a failing write ends the loop, so on an ordinary
    // directory it would fill the disk.
    QFile filler(fileName);
    // Unbuffered, so that each result is that of the system call. With QFile's buffer a write
    // could report success before anything reached the filesystem.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot fill %s: %s", qPrintable(fileName), qPrintable(filler.errorString()));
    // A short write still counts as progress; 0 or -1 ends the loop. With 8 KiB in all and the old
    // export on one 4 KiB page, the first write takes the other page and the second returns -1.
    while (filler.write(QByteArray(4096, 'x')) > 0) {
    }
}

// A file that cannot be opened reads as empty. The caller compares with a text that is not empty,
// so a lost file still fails its check.
QByteArray contentsOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes by the hidden flag, in row order; an entry that is merely scrolled out of view still counts
// as shown.
QStringList shownCaptions(const QListWidget *list)
{
    QStringList captions;
    for (int row = 0; row < list->count(); ++row)
        if (!list->item(row)->isHidden())
            captions << list->item(row)->text();
    return captions;
}

} // namespace

// Lets WriteFault be the type of a test data column. It has to stand outside any namespace,
// because it specialises a Qt template.
Q_DECLARE_METATYPE(WriteFault)

// What the administrator does with the list besides looking: copy, export, find, search again, and
// ask an entry where its device answered.
class TestListActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and returned early.
    void cleanup();

    void valueLabels_areSelectableByMouseButNoTabStops();
    void listMenu_offersCopyAndExport();
    void listMenu_copiesTheShownDevice_data();
    void listMenu_copiesTheShownDevice();
    void ctrlC_inTheList_copiesTheShownDevicesRow();
    void webLinks_copyTheirLinkAndOpenOnlyOnAClick();
    void export_writesWhatKorvelctlWrites_data();
    void export_writesWhatKorvelctlWrites();
    void export_thatCannotBeWritten_isReported();
    void export_whoseWriteFails_keepsTheOldFileAndSaysWhy_data();
    void export_whoseWriteFails_keepsTheOldFileAndSaysWhy();
    void filter_hidesTheEntriesThatDoNotMatch_data();
    void filter_hidesTheEntriesThatDoNotMatch();
    void filter_thatHidesTheShownDevice_clearsTheDetails();
    void filter_appliesToEntriesThatArriveLater();
    void filter_keepsToTheRightEndOfAWidenedWindow_data();
    void filter_keepsToTheRightEndOfAWidenedWindow();
    void shortcuts_searchAgain_data();
    void shortcuts_searchAgain();
    void toolTip_namesTheDeviceWhereItAnsweredItsTwinsAndMisfit();
    void emblem_marksTwinsBesideTheMisfitsMark();
    void macAddresses_areNamedWithTheirMakers();

private:
    // The default is 3 although four devices are simulated, since the twin gets no entry of its
    // own.
    void startWindow(const QStringList &devices = SimulatedDevices, int listed = 3);
    void selectRow(int row);
    // The widgets are looked up by object name at each call, so these getters need an open window.
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    QLineEdit *filter() const { return window->findChild<QLineEdit *>("Filter_ED"); }
    QString status() const { return window->findChild<QLabel *>("SearchStatus_ST")->text(); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(name); }

    // Set by startWindow. A test has either this or device as the source of its replies.
    std::unique_ptr<SimulatorProcess> simulator;
    // For tests that decide themselves when each answer is sent.
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
    // Collects the message boxes that the window raises, for the export tests to read through
    // reports().
    std::unique_ptr<MessageBoxWatcher> boxes;
    // The links that the window asked to have opened, in order.
    QList<QUrl> opened;
    // What the window gets as the user's choice of export file. It is read when the export is
    // triggered, not when the window is made.
    QString exportFile;
};

void TestListActions::cleanup()
{
    // The window goes first, as it may still be exchanging datagrams with the simulator or device
    // and its callbacks use the members cleared below.
    window.reset();
    simulator.reset();
    device.reset();
    boxes.reset();
    opened.clear();
    exportFile.clear();
}

void TestListActions::startWindow(const QStringList &devices, int listed)
{
    simulator = std::make_unique<SimulatorProcess>(devices);
    // Nothing listens on port 9: every web probe is refused at once.
    window = std::make_unique<TMain_Dlg>(
        simulator->network(9), QuickListTimings, ShortDeviceTimings,
        [this](const QUrl &url) {
            // Stands in for the browser: the link is only recorded, and true tells the window that
            // it was opened.
            opened << url;
            return true;
        },
        [this](QWidget *) { return exportFile; });
    boxes = std::make_unique<MessageBoxWatcher>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The search runs in the event loop, so the entries arrive some time after the window is
    // shown. Tests may index rows up to listed - 1 once this has passed.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), listed, 5000);
}

void TestListActions::selectRow(int row)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget. The row must be neither hidden nor scrolled out of view.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    QCoreApplication::processEvents();
    // The pages are enabled while a device is shown, so waiting for that makes the details ready
    // to be read when this returns.
    QTRY_VERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
}

void TestListActions::valueLabels_areSelectableByMouseButNoTabStops()
{
    startWindow();
    selectRow(0);
    // A drag over a value the mouse has not entered before selects it.
    auto *serial = window->findChild<QLabel *>("Serial_ST");
    QCOMPARE(serial->text(), QString("100000A"));
    // From the left edge to the right edge at half height, so that the drag covers the whole text.
    QTest::mousePress(serial, Qt::LeftButton, {}, QPoint(1, serial->height() / 2));
    QTest::mouseMove(serial, QPoint(serial->width() - 1, serial->height() / 2));
    QTest::mouseRelease(serial, Qt::LeftButton, {}, QPoint(serial->width() - 1, serial->height() / 2));
    QCOMPARE(serial->selectedText(), QString("100000A"));

    for (const QString &name : ValueLabels) {
        auto *label = window->findChild<QLabel *>(name);
        // The enter event is sent by hand, with the same point in label, window and screen
        // coordinates, so that flags and focus policy are checked as they are once the mouse has
        // come over the label.
        QEnterEvent enter(QPointF(1, 1), label->mapTo(window.get(), QPointF(1, 1)), label->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(label, &enter);
        const bool link = name.contains("WebLink");
        // A link keeps what Qt gives a label; only the values are selected.
        QCOMPARE(bool(label->textInteractionFlags() & Qt::TextSelectableByMouse), !link);
        if (!link)
            QCOMPARE(label->textInteractionFlags(), Qt::TextSelectableByMouse);
        // Checked after the flags, because setting text interaction flags on a QLabel can change
        // its focus policy too. A value with focus would be one more stop for the Tab key.
        QCOMPARE(label->focusPolicy(), link ? Qt::StrongFocus : Qt::NoFocus);
    }
    // Selectable, the values are still drawn in their own colour.
    serial->setSelection(0, 0);
    const QColor colour = serial->palette().color(QPalette::WindowText);
    const QImage shot = serial->grab().toImage();
    // Counts exact matches only. Smoothed glyph edges blend with the background and do not match,
    // so a handful of pixels from the strokes is proof enough.
    int inColour = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            inColour += shot.pixelColor(x, y) == colour;
    QVERIFY2(inColour > 5, qPrintable(colour.name()));
}

void TestListActions::listMenu_offersCopyAndExport()
{
    startWindow();
    // With no device selected there is no ID to copy.
    QVERIFY(!action("CopyId_ACT")->isEnabled());
    selectRow(1);
    QVERIFY(action("CopyId_ACT")->isEnabled());

    QStringList offered;
    // Scheduled before the menu opens, because the sendEvent below comes back only when the menu
    // has closed. The timer fires inside the menu's own event loop, notes the entries and closes
    // it; offered is therefore filled when QCOMPARE reads it.
    QTimer::singleShot(100, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *entry : menu->actions())
                if (!entry->isSeparator())
                    offered << entry->text();
            menu->close();
        }
    });
    const QPoint position = list()->visualItemRect(list()->item(1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, list()->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(list()->viewport(), &event);
    QCOMPARE(offered,
             QStringList({"Copy ID", "Copy IPv4 address", "Copy as CSV row", QString::fromUtf8("Export list\u2026")}));
}

void TestListActions::listMenu_copiesTheShownDevice_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied"); // "row": korvelctl's CSV row of that device
    // Rows count from 0 in list order: alpha, Bravo hall, charlie.
    QTest::newRow("ID") << QByteArray("CopyId_ACT") << 2 << "1C2D";
    QTest::newRow("IPv4 address") << QByteArray("CopyIPv4Address_ACT") << 1 << "127.0.0.6";
    QTest::newRow("CSV row") << QByteArray("CopyCsvRow_ACT") << 1 << "row";
}

void TestListActions::listMenu_copiesTheShownDevice()
{
    QFETCH(QByteArray, action);
    QFETCH(int, row);
    QFETCH(QString, copied);

    startWindow();
    selectRow(row);
    // What the editor holds is not what the device reported.
    window->findChild<QLineEdit *>("IPv4Address_ED")->setText("127.0.0.99");
    QGuiApplication::clipboard()->clear();
    // Needs this->, as the fetched column of the same name hides the method.
    this->action(action)->trigger();
    // The first line is the header, so the device in row 1 is at index 2 of the split text.
    // trimmed takes off the carriage return that is left of the line end.
    if (copied == "row")
        copied = QString::fromUtf8(korvelctlList(*simulator, "csv").split('\n').value(row + 1).trimmed());
    // value gives an empty string for an index past the end; without this check, a list that came
    // out too short could match an empty clipboard.
    QVERIFY(!copied.isEmpty());
    QCOMPARE(clipboard(), copied);
}

void TestListActions::ctrlC_inTheList_copiesTheShownDevicesRow()
{
    startWindow();
    selectRow(0);
    list()->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard(), QString("100000A,0A,alpha,1,127.0.0.5,255.0.0.0,127.0.0.1,lo,0,0a@127.0.0.1%lo,,"));
}

void TestListActions::webLinks_copyTheirLinkAndOpenOnlyOnAClick()
{
    startWindow();
    selectRow(0);
    auto *link = window->findChild<QLabel *>("IPv4WebLink_ST");
    // Set by hand, since the web probes are refused here and cannot confirm a page to link to.
    link->setText("http://127.0.0.5");
    // The label must be as large as its new text, or the mouse positions below could miss it.
    link->adjustSize();
    window->findChild<QAction *>("CopyIPv4Link_ACT")->trigger();
    QCOMPARE(clipboard(), QString("http://127.0.0.5"));
    QCOMPARE(window->findChild<QAction *>("CopyIPv6Link_ACT")->text(), QString("Copy link"));
    QCOMPARE(link->contextMenuPolicy(), Qt::CustomContextMenu);

    // A drag across the link opens nothing.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 4));
    QTest::mouseMove(link, QPoint(40, 4));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(40, 4));
    QCOMPARE(opened, QList<QUrl>());
    // Starts at the same point as the drag, which shows that it was the movement, not a miss of
    // the link, that kept the drag from opening it.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 4));
    QCOMPARE(opened, QList<QUrl>({QUrl("http://127.0.0.5")}));
}

void TestListActions::export_writesWhatKorvelctlWrites_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("twin"); // how the format names the first device's twin
    // The end of alpha's row, from the interface to the line end, so the fields that follow the
    // twin are checked as well.
    const QByteArray csvTwin = ",lo,0,0a@127.0.0.1%lo,,\r\n";
    const QByteArray jsonTwin = "\"twins\": [{\"id\": \"0a\", \"address\": \"127.0.0.1\", \"interface\": \"lo\", "
                                "\"mac\": \"\"}], \"mac\": \"\", \"vendor\": \"\"}";
    QTest::newRow("csv") << "devices.csv"
                         << "csv" << csvTwin;
    QTest::newRow("json") << "devices.json"
                          << "json" << jsonTwin;
    // The file name's suffix decides the format, whatever its letter case.
    QTest::newRow("JSON in capitals") << "DEVICES.JSON"
                                      << "json" << jsonTwin;
}

void TestListActions::export_writesWhatKorvelctlWrites()
{
    QFETCH(QString, fileName);
    QFETCH(QString, format);
    QFETCH(QByteArray, twin);

    QTemporaryDir directory;
    exportFile = directory.filePath(fileName);
    startWindow();
    // A filter hides entries, not devices: the export has them all.
    filter()->setText("alpha");
    action("ExportList_ACT")->trigger();
    QFile file(exportFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The same bytes, line ends included. korvelctl runs its own search of the same simulator, so
    // both must also agree on the order.
    QCOMPARE(written, korvelctlList(*simulator, format));
    // The filter has hidden charlie at this point.
    QVERIFY(written.contains("charlie"));
    QVERIFY2(written.contains(twin), written.constData());
    // The first pattern belongs to CSV and the second to JSON, so one of the counts is zero and a
    // sum of 1 means that the twin is named exactly once.
    QCOMPARE(written.count("0a@") + written.count("\"id\": \"0a\""), 1);
    QCOMPARE(boxes->reports().size(), 0);
}

void TestListActions::export_thatCannotBeWritten_isReported()
{
    QTemporaryDir directory;
    // A name is shown as it is, also one that looks like markup.
    exportFile = directory.filePath("no such <b>folder</b>/devices.csv");
    startWindow();
    action("ExportList_ACT")->trigger();
    QTRY_COMPARE(boxes->reports().size(), 1);
    QCOMPARE(boxes->reports().constFirst().icon, QMessageBox::Warning);
    QVERIFY2(boxes->reports().constFirst().text.startsWith("The list could not be written to "),
             qPrintable(boxes->reports().constFirst().text));
    QCOMPARE(boxes->reports().constFirst().text, "The list could not be written to "
                                                     + QDir::toNativeSeparators(exportFile)
                                                     + ": No such file or directory");
    QCOMPARE(boxes->reports().constFirst().textFormat, Qt::PlainText);
    // The missing folder is not created for the export either.
    QVERIFY(!QFile::exists(exportFile));
}

void TestListActions::export_whoseWriteFails_keepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<QString>("reason");
    // The reasons are the system's texts for EFBIG and ENOSPC, so they show that the error of the
    // failing write reaches the user.
    QTest::newRow("file size limit") << WriteFault::FileSizeLimit << "File too large";
    QTest::newRow("list larger than the free space") << WriteFault::LargerThanTheFreeSpace << "No space left on device";
    QTest::newRow("no free space") << WriteFault::NoFreeSpace << "No space left on device";
}

// The first write of the list goes through and a later one fails, or the first fails: either way the
// export says why and the old file stays as it was, with no part of the new one beside it.
void TestListActions::export_whoseWriteFails_keepsTheOldFileAndSaysWhy()
{
    QFETCH(WriteFault, fault);
    QFETCH(QString, reason);

    QTemporaryDir directory;
    // Declared after directory and so destroyed before it: the tmpfs must be unmounted before the
    // temporary directory can be removed. It is also mounted before the old export is written,
    // which the mount would otherwise cover.
    std::optional<PrivateTmpfs> tmpfs;
    if (fault != WriteFault::FileSizeLimit) {
        if (geteuid() != 0)
            QSKIP("A full filesystem needs root: it is a small tmpfs mounted in a private mount namespace");
        // Two pages: the old export takes one.
        tmpfs.emplace(directory.path(), "size=8k");
        if (!tmpfs->failure.isEmpty())
            QSKIP(qPrintable("A full filesystem cannot be made here: " + tmpfs->failure));
    }
    exportFile = directory.filePath("devices.csv");
    const QByteArray oldExport = "serial,id,name\r\n100000A,0A,the export before\r\n";
    {
        QFile old(exportFile);
        // The size and the flush are checked as well, because a buffered write can succeed and
        // fail only when it reaches the filesystem. The block closes the file before the export
        // replaces it.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(oldExport) == oldExport.size() && old.flush());
    }
    // A list of 12 KB: more than four pages.
    startWindow({"--device", "0A,1,127.0.0.5,255.0.0.0,127.0.0.1," + QString(12000, u'n')}, 1);
    // The exact contents allowed in the directory afterwards, in the name order of entryList. A
    // temporary file left by the export would show up as an extra name.
    QStringList leftOver{"devices.csv"};
    if (fault == WriteFault::NoFreeSpace) {
        // The old export has one of the two pages and the filler takes the other, so the export's
        // first write already fails. Without the filler one page of 4096 bytes is free, and the
        // name of 12000 letters overruns it part of the way through.
        fillUp(directory.filePath("filler"));
        leftOver << "filler";
    }
    {
        // The limit covers the export alone and is lifted at the end of the block, before the
        // checks write any test output. This relies on trigger() doing the whole write before it
        // returns.
        std::optional<FileSizeLimit> limit;
        if (fault == WriteFault::FileSizeLimit)
            limit.emplace(4096);
        action("ExportList_ACT")->trigger();
    }

    QTRY_COMPARE(boxes->reports().size(), 1);
    QCOMPARE(boxes->reports().constFirst().icon, QMessageBox::Warning);
    QCOMPARE(boxes->reports().constFirst().text,
             "The list could not be written to " + QDir::toNativeSeparators(exportFile) + ": " + reason);
    QCOMPARE(boxes->reports().constFirst().textFormat, Qt::PlainText);
    QCOMPARE(contentsOf(exportFile), oldExport);
    // Hidden and system entries are included, so a temporary file whose name starts with a dot is
    // found too.
    QCOMPARE(QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             leftOver);
}

void TestListActions::filter_hidesTheEntriesThatDoNotMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("statusLine");
    const QStringList all{"alpha", "Bravo hall", "charlie"};
    QTest::newRow("nothing typed") << "" << all << "3 devices";
    QTest::newRow("name, letter case ignored") << "BRAVO" << QStringList{"Bravo hall"} << "1 of 3 devices";
    QTest::newRow("ID") << "1c2d" << QStringList{"charlie"} << "1 of 3 devices";
    QTest::newRow("serial number") << "100000a" << QStringList{"alpha"} << "1 of 3 devices";
    // 127.0.0.17 holds it; the gateway 127.0.0.1 of the others is not searched.
    QTest::newRow("IPv4 address") << "127.0.0.1" << QStringList{"charlie"} << "1 of 3 devices";
    // All three names contain an a. A filter that hides nothing still gives "3 of 3 devices"; the
    // plain "3 devices" is for an empty filter.
    QTest::newRow("part of two") << "a" << QStringList{"alpha", "Bravo hall", "charlie"} << "3 of 3 devices";
    QTest::newRow("spaces around") << "  alpha " << QStringList{"alpha"} << "1 of 3 devices";
    QTest::newRow("none") << "zzz" << QStringList() << "0 of 3 devices";
}

void TestListActions::filter_hidesTheEntriesThatDoNotMatch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, statusLine);

    startWindow();
    QCOMPARE(filter()->placeholderText(), QString("Filter (Ctrl+F)"));
    // Typed key by key as a user would, so the list is filtered again after each letter; an empty
    // text sends no key at all.
    QTest::keyClicks(filter(), text);
    QCOMPARE(shownCaptions(list()), shown);
    QCOMPARE(status(), statusLine);
    // The records and their order stay.
    QCOMPARE(list()->count(), 3);
    QCOMPARE(list()->item(1)->text(), QString("Bravo hall"));
}

void TestListActions::filter_thatHidesTheShownDevice_clearsTheDetails()
{
    startWindow();
    // At the right end of the top bar, beside nothing it covers.
    const QRect place = filter()->geometry();
    // QRect::right is the last column inside the rectangle, so width - 9 leaves 8 pixels free
    // between the field and the edge of the panel.
    QCOMPARE(place.right(), window->findChild<QWidget *>("Panel1")->width() - 9);
    QVERIFY(!place.intersects(window->findChild<QWidget *>("Search_BTN")->geometry()));

    selectRow(1);
    QCOMPARE(window->findChild<QLabel *>("Name_ST")->text(), QString("Bravo hall"));
    // The focus is put elsewhere first, so that Ctrl+F has to move it.
    list()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), filter());
    // Its clear button is there before the first key.
    QVERIFY(filter()->isClearButtonEnabled());
    // Matches charlie alone, so the selected Bravo hall is hidden.
    QTest::keyClicks(filter(), "char");
    // A hidden entry must not stay selected, or the details and copy actions would go on serving a
    // device that the list no longer shows.
    QVERIFY(list()->selectedItems().isEmpty());
    QVERIFY(!window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    for (const QString &name : ValueLabels)
        QVERIFY2(window->findChild<QLabel *>(name)->text().isEmpty(), qPrintable(name));
    QVERIFY(!action("CopyCsvRow_ACT")->isEnabled());

    // Esc gives the whole list back.
    QTest::keyClick(filter(), Qt::Key_Escape);
    QCOMPARE(filter()->text(), QString());
    QCOMPARE(shownCaptions(list()).size(), 3);
    QCOMPARE(status(), QString("3 devices"));
}

void TestListActions::filter_appliesToEntriesThatArriveLater()
{
    device = std::make_unique<LoopbackDevice>();
    window = std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
    window->show();
    // The search request of the window. It is taken before anything is answered, so the take after
    // F5 below can only return a request of the new search.
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    filter()->setText("room");
    // A text given without the focus brings the clear button too.
    QVERIFY(filter()->isClearButtonEnabled());
    QCOMPARE(status(), QString::fromUtf8("Searching\u2026"));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Server room");
    device->answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 Hall");
    device->answer("0C 1 127.0.0.12 255.0.0.0 127.0.0.1 Store ROOM");
    // The count includes hidden entries: Hall is one of the three although the filter keeps it out
    // of sight.
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 3, 3000);
    QCOMPARE(shownCaptions(list()), QStringList({"Server room", "Store ROOM"}));
    QCOMPARE(status(), QString("2 of 3 devices"));

    // A new search keeps the filter for its own devices.
    QTest::keyClick(window.get(), Qt::Key_F5);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 Hall");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    // The filter still holds "room", so Hall gets its entry in the new search but is hidden from
    // the start.
    QVERIFY(list()->item(0)->isHidden());
    QCOMPARE(status(), QString("0 of 1 device"));
}

void TestListActions::filter_keepsToTheRightEndOfAWidenedWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("statusLine");
    // Key_unknown stands for no key press; the test function skips it.
    QTest::newRow("typing in the filter") << "room" << int(Qt::Key_unknown) << "1 of 1 device";
    QTest::newRow("searching again") << "" << int(Qt::Key_F5) << QString::fromUtf8("Searching\u2026");
}

void TestListActions::filter_keepsToTheRightEndOfAWidenedWindow()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, statusLine);

    device = std::make_unique<LoopbackDevice>();
    window = std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Server room");
    // Waits for the status line and not just for the entry, so that the text is settled before the
    // test makes it change.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("1 device"), 3000);
    auto *panel = window->findChild<QWidget *>("Panel1");
    window->resize(1400, 600);
    // The resize reaches the panel through the event loop, so its width is awaited before the
    // field is measured.
    QTRY_COMPARE(panel->width(), 1400);
    // At 1400 pixels the last column of the field is 1391, which leaves columns 1392 to 1399 free.
    QCOMPARE(filter()->geometry().right(), panel->width() - 9);

    // The new status line asks the top bar to be laid out again.
    QTest::keyClicks(filter(), typed);
    if (key != Qt::Key_unknown)
        QTest::keyClick(window.get(), Qt::Key(key));
    QCOMPARE(status(), statusLine);
    // The new layout is requested by a posted event. Without this the old geometry would be
    // measured and a field that jumps out of place would go unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(filter()->geometry().right(), panel->width() - 9);
}

void TestListActions::shortcuts_searchAgain_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier);
}

void TestListActions::shortcuts_searchAgain()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    device = std::make_unique<LoopbackDevice>();
    window = std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 old");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);

    // From wherever the focus is: the device list would ask its device for IPv6 first.
    QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Checked without waiting: the old entries go as soon as the key is handled, before any device
    // has answered the new search.
    QCOMPARE(list()->count(), 0);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
}

void TestListActions::toolTip_namesTheDeviceWhereItAnsweredItsTwinsAndMisfit()
{
    openOnLoopbackNetwork(device, window);
    // A failed check inside the helper returns from the helper only, so the test has to stop by
    // itself before it uses device or window.
    if (QTest::currentTestFailed())
        return;
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Server room");
    device->answer("0B 0 10.1.2.3 255.255.255.0 10.1.2.1 <b>elsewhere</b>");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 2, 3000);

    const QString fits = "Server room\nID: 0A\nSerial number: 100000A\nIPv4 address: 127.0.0.10\nAnswered on: lo";
    QCOMPARE(toolTipAt(list(), 0), fits);
    QCOMPARE(toolTipAt(list(), 1), "<b>elsewhere</b>\nID: 0B\nSerial number: 100000B\nIPv4 address: 10.1.2.3\nAnswered "
                                   "on: lo\n10.1.2.3/24 is outside 127.0.0.0/8 on lo, where it answered");

    // A twin heard after the entry was made, from another loopback address.
    QUdpSocket twin;
    // Another sender address is what makes this a second device. Port 0 takes any free port.
    QVERIFY(twin.bind(QHostAddress("127.0.0.2"), 0));
    twin.writeDatagram("0a 1 127.0.0.20 255.0.0.0 127.0.0.1 Other room", device->lastRequest.senderAddress(),
                       quint16(device->lastRequest.senderPort()));
    QTRY_COMPARE_WITH_TIMEOUT(toolTipAt(list(), 0), fits + "\nAnother device answers to ID 0a, at 127.0.0.2 on lo",
                              3000);
    QCOMPARE(list()->count(), 2);
}

// As the neighbour table held them when the device and its twin were heard: the device's with its maker where
// ieee-data is installed, the twin's locally administered one alone.
void TestListActions::macAddresses_areNamedWithTheirMakers()
{
    openOnLoopbackNetwork(device, window,
                          FakeNeighbourLookup::source({{"127.0.0.1", QByteArray::fromHex("00000c0a0b0c")},
                                                       {"127.0.0.2", QByteArray::fromHex("02005e005302")}}));
    if (QTest::currentTestFailed())
        return;
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Server room");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QUdpSocket twin;
    QVERIFY(twin.bind(QHostAddress("127.0.0.2"), 0));
    twin.writeDatagram("0a 1 127.0.0.20 255.0.0.0 127.0.0.1 Other room", device->lastRequest.senderAddress(),
                       quint16(device->lastRequest.senderPort()));

    // The expected text depends on whether the maker list is installed, so that the test can pass
    // on machines with and without it.
    const QString mac = QFile::exists("/usr/share/ieee-data/oui.csv") ? "00:00:0c:0a:0b:0c (Cisco Systems, Inc)"
                                                                      : "00:00:0c:0a:0b:0c";
    QTRY_COMPARE_WITH_TIMEOUT(toolTipAt(list(), 0),
                              "Server room\nID: 0A\nSerial number: 100000A\nIPv4 address: 127.0.0.10\nMAC address: "
                                  + mac
                                  + "\nAnswered on: lo\nAnother device answers to ID 0a, at 127.0.0.2 on lo, MAC "
                                    "address 02:00:5e:00:53:02",
                              3000);
    selectRow(0);
    QCOMPARE(window->findChild<QLabel *>("MACAddress_ST")->text(), mac);
    // A search empties it with the other values.
    window->findChild<QPushButton *>("Search_BTN")->click();
    // Read straight after the click, so the value has to go when the search starts and not when
    // new answers come in.
    QCOMPARE(window->findChild<QLabel *>("MACAddress_ST")->text(), QString());
}

void TestListActions::emblem_marksTwinsBesideTheMisfitsMark()
{
    openOnLoopbackNetwork(device, window);
    if (QTest::currentTestFailed())
        return;
    device->answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Fits");
    device->answer("0B 0 10.1.2.3 255.255.255.0 10.1.2.1 Elsewhere");
    device->answer("0C 1 127.0.0.12 255.0.0.0 127.0.0.1 Alone");
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 3, 3000);
    // Rendered at one size and in one pixel format, so that images can be compared pixel by pixel.
    const auto imageOf = [this](int row) {
        return list()->item(row)->icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The two corners and the bottom half together cover the whole 32 by 32 icon, so a change
    // anywhere falls into one of the three parts.
    const auto topLeft = [](const QImage &image) { return image.copy(0, 0, 16, 16); };
    const auto topRight = [](const QImage &image) { return image.copy(16, 0, 16, 16); };
    const auto bottom = [](const QImage &image) { return image.copy(0, 16, 32, 16); };
    // Row 2 is neither a misfit nor gets a twin, which makes it the reference for a bare icon.
    const QImage plain = imageOf(2);
    const QImage misfit = imageOf(1);
    QCOMPARE(imageOf(0), plain);
    QVERIFY(topRight(misfit) != topRight(plain));
    QCOMPARE(topLeft(misfit), topLeft(plain));

    // Twins of both, heard after their entries were made.
    QUdpSocket twin;
    QVERIFY(twin.bind(QHostAddress("127.0.0.2"), 0));
    // The lower-case IDs match 0A and 0B; 0C is left alone so that its icon can show that nothing
    // else changes.
    for (const char *reply :
         {"0a 1 127.0.0.20 255.0.0.0 127.0.0.1 Other room", "0b 1 127.0.0.21 255.0.0.0 127.0.0.1 x"})
        twin.writeDatagram(reply, device->lastRequest.senderAddress(), quint16(device->lastRequest.senderPort()));
    QTRY_VERIFY_WITH_TIMEOUT(topLeft(imageOf(1)) != topLeft(plain), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(topLeft(imageOf(0)) != topLeft(plain), 3000);

    // The twin's emblem top left, the same on both; the misfit's stays top right, and the device's own corner
    // stays bare.
    const QImage twins = imageOf(0);
    const QImage both = imageOf(1);
    QCOMPARE(topLeft(both), topLeft(twins));
    QCOMPARE(topRight(twins), topRight(plain));
    QCOMPARE(topRight(both), topRight(misfit));
    QCOMPARE(bottom(twins), bottom(plain));
    QCOMPARE(bottom(both), bottom(plain));
    QCOMPARE(imageOf(2), plain);
    // The tooltip says what the emblem means, in the words it always had.
    QVERIFY(toolTipAt(list(), 0).endsWith("\nAnother device answers to ID 0a, at 127.0.0.2 on lo"));
    QVERIFY(toolTipAt(list(), 1).contains("\nAnother device answers to ID 0b, at 127.0.0.2 on lo"));
    QCOMPARE(list()->count(), 3);
}

// Supplies main with an application object and runs the private slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestListActions)
#include "tst_listactions.moc"
