/*
 * Checks how the window treats a device whose address does not fit the workstation's network: an
 * emblem on its picture and a Suggest button that fills in a usable address. The simulator
 * announces the three devices described by the constants, and the window sees loopback as its
 * link, with fake neighbours that leave ARP unanswered. Every test calls startWindow, then finds
 * entries by caption and mostly opens them with select, which also turns to the page with the IPv4
 * fields. The last test follows a suggestion from the click to the command Save sends.
 */
#include "fakeneighbours.h"
#include "loopbacklinks.h"
#include "loopbackroute.h"
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "pngresource.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The sign of a device the workstation cannot reach, and two it can: one holds the top address of loopback's
// network, which a suggestion must therefore pass over.
const QString Misfit = QStringLiteral("00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Misfit");
const QString Fitting = QStringLiteral("00A1B3,0,127.0.0.5,255.255.255.0,127.0.0.1,Fitting");
const QString AtTheTop = QStringLiteral("00A1B4,0,127.255.255.254,255.0.0.0,127.0.0.1,At the top");

// A fake link on which nobody answers ARP: every candidate is given up after the kernel's cycle, in no real time.
DeviceNetwork loopbackWithNetwork(quint16 port)
{
    // The lambda holds the port by value because it is called after this function has returned.
    return DeviceNetwork{[port] { return loopbackLinksWithNetwork(port); }, 9, LoopbackRoute::target,
                         [] { return std::make_unique<FakeNeighbours>(); }};
}

// Images of different formats compare unequal even when they look alike, so both sides of a
// comparison are brought to ARGB32. The size of 32 by 32 is what the quarters in the emblem test
// count on.
QImage imageOf(const QListWidgetItem *item)
{
    return item->icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestSuggest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void emblem_marksOnlyTheDeviceThatDoesNotFit();
    void suggest_isOfferedOnlyForADeviceThatDoesNotFit();
    void suggest_fillsTheEditorAndSendsNothingUntilSave();

private:
    void startWindow();
    void select(const QString &caption);
    QListWidgetItem *item(const QString &caption) const;
    QPushButton *suggest() const { return window->findChild<QPushButton *>("IPv4Suggest_BTN"); }
    QLineEdit *edit(const char *name) const { return window->findChild<QLineEdit *>(name); }
    QString note() const { return window->findChild<QLabel *>("IPv4Suggestion_ST")->text(); }

    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
};

void TestSuggest::cleanup()
{
    window.reset();
    simulator.reset();
}

void TestSuggest::startWindow()
{
    QStringList arguments;
    // For Misfit this adds its whole description after --device, and "00A1B2=" after --ipv6: the
    // id is the part before the first comma, and nothing follows the equals sign.
    for (const QString &device : {Misfit, Fitting, AtTheTop})
        arguments << "--device" << device << "--ipv6" << device.section(',', 0, 0) + '=';
    simulator = std::make_unique<SimulatorProcess>(arguments);
    window = std::make_unique<TMain_Dlg>(loopbackWithNetwork(simulator->port()), ShortSearchTimings,
                                         ShortDeviceTimings);
    window->show();
    auto *list = window->findChild<QListWidget *>("Devices_LV");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, ticksMs(3) + 3000);
}

// Gives null when no entry has exactly this caption, which select checks before it uses the
// result.
QListWidgetItem *TestSuggest::item(const QString &caption) const
{
    const QList<QListWidgetItem *> found =
        window->findChild<QListWidget *>("Devices_LV")->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void TestSuggest::select(const QString &caption)
{
    auto *list = window->findChild<QListWidget *>("Devices_LV");
    QListWidgetItem *entry = item(caption);
    QVERIFY(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(entry).center());
    // The tabs become usable some time after the click, so their state is awaited before the page
    // at index 1, with the IPv4 fields, is opened.
    QTRY_VERIFY(window->findChild<QTabWidget *>("PageControl1")->isEnabled());
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
}

void TestSuggest::emblem_marksOnlyTheDeviceThatDoesNotFit()
{
    startWindow();
    const QImage picture =
        pngResource(QStringLiteral(":/images/device.png")).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(imageOf(item("Fitting")), picture);
    QCOMPARE(imageOf(item("At the top")), picture);

    const QImage marked = imageOf(item("Misfit"));
    QCOMPARE(marked.size(), picture.size());
    // The emblem covers the top right corner; the rest of the picture is the device's.
    QVERIFY(marked.copy(16, 0, 16, 16) != picture.copy(16, 0, 16, 16));
    // The lower half (512 pixels) and the upper left quarter (256) make up, with the 256 of the
    // marked corner, all 1024 pixels of the picture, so a change anywhere outside that corner is
    // noticed.
    QCOMPARE(marked.copy(0, 16, 32, 16), picture.copy(0, 16, 32, 16));
    QCOMPARE(marked.copy(0, 0, 16, 16), picture.copy(0, 0, 16, 16));
}

void TestSuggest::suggest_isOfferedOnlyForADeviceThatDoesNotFit()
{
    startWindow();
    // No device is selected yet, so there is nothing to suggest for.
    QVERIFY(!suggest()->isEnabled());
    select("Fitting");
    QVERIFY(!suggest()->isEnabled());
    select("Misfit");
    QVERIFY(suggest()->isEnabled());
    // The ampersand marks the shortcut letter; without it the check holds whichever letter has it.
    QCOMPARE(suggest()->text().remove('&'), QStringLiteral("Suggest"));
    QVERIFY(!suggest()->accessibleName().isEmpty());

    // On Save's row, right of it, and the next Tab stop after it.
    auto *save = window->findChild<QPushButton *>("IPv4Save_BTN");
    QCOMPARE(suggest()->y(), save->y());
    QVERIFY(suggest()->x() > save->x() + save->width());
    window->activateWindow();
    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), suggest());

    // What is typed into the editor does not make the device fit.
    edit("IPv4Address_ED")->setText("127.0.0.9");
    edit("IPv4SubnetMask_ED")->setText("255.0.0.0");
    select("Fitting");
    select("Misfit");
    QVERIFY(suggest()->isEnabled());

    window->findChild<QListWidget *>("Devices_LV")->clearSelection();
    QVERIFY(!suggest()->isEnabled());
}

void TestSuggest::suggest_fillsTheEditorAndSendsNothingUntilSave()
{
    startWindow();
    select("Misfit");
    // Taken before the click, to be compared after it: an equal number at the end means that the
    // suggestion put nothing on the wire to the simulator.
    const qsizetype heard = simulator->received().size();
    QTest::mouseClick(suggest(), Qt::LeftButton);
    // The address fields count only for a static address, so a suggestion also has to switch DHCP
    // off and enable their panel.
    QVERIFY(window->findChild<QRadioButton *>("IPv4DHCPNo_RB")->isChecked());
    QVERIFY(window->findChild<QWidget *>("IPv4Address_Panel")->isEnabled());
    // 127.255.255.254 is a listed device's.
    QCOMPARE(edit("IPv4Address_ED")->text(), QStringLiteral("127.255.255.253"));
    QCOMPARE(edit("IPv4SubnetMask_ED")->text(), QStringLiteral("255.0.0.0"));
    // This is how the editor writes "no gateway"; the note says it in words and Save sends it as
    // it stands.
    QCOMPARE(edit("IPv4Gateway_ED")->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(note(), QStringLiteral("Filled in 127.255.255.253/8 with no gateway: no host answered for "
                                    "127.255.255.253 just now, but it may still belong to a DHCP pool or to a host "
                                    "that is switched off."));
    // Whole below Save, wrapped to the page rather than widening it.
    auto *line = window->findChild<QLabel *>("IPv4Suggestion_ST");
    // The label gets its new height when the layout next runs, not when its text is set, so the
    // height is awaited.
    QTRY_VERIFY(line->height() >= line->heightForWidth(line->width()));
    auto *save = window->findChild<QPushButton *>("IPv4Save_BTN");
    QVERIFY(line->y() >= save->y() + save->height());
    QVERIFY(line->wordWrap());
    QVERIFY(line->geometry().right() < line->parentWidget()->width());
    // An override cursor set during the search for an address has to be restored by the time the
    // fields are filled.
    QVERIFY(!QApplication::overrideCursor());
    QTest::qWait(200);
    QCOMPARE(simulator->received().size(), heard);

    // Save sends what was filled in, after its question about a loopback address.
    MessageBoxWatcher boxes(QMessageBox::Yes);
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    // The three filled-in fields follow the id in the order address, mask, gateway. The closing
    // zero byte is part of what is sent and is added separately, since a string literal's own
    // terminator is not copied.
    QTRY_VERIFY(simulator->received().contains(QByteArray("00A1B2 5 0 127.255.255.253 255.0.0.0 0.0.0.0") + '\0'));
    QTRY_COMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[1].text, QStringLiteral("The new IP settings have been saved successfully."));

    // Another selection clears the note.
    select("Fitting");
    QVERIFY(note().isEmpty());
}

QTEST_MAIN(TestSuggest)
#include "tst_suggest.moc"
