/*
 * Checks that a window opened under a German system locale has German captions, both its own and
 * those Qt puts on standard buttons.
 */
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "windowlanguage.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Run with a German system locale (LC_ALL=de_DE.UTF-8): the program's catalogues follow it.
class TestSystemLanguage : public QObject
{
    Q_OBJECT

private slots:
    void germanSystem_showsTheWindowAndQtsBoxesInGerman();
};

void TestSystemLanguage::germanSystem_showsTheWindowAndQtsBoxesInGerman()
{
    // Stops here if the test was started under another locale, instead of failing later on a
    // caption.
    QCOMPARE(QLocale::system().language(), QLocale::German);
    // Has to come before the window, whose captions are read as soon as it is built.
    const WindowLanguage language(QLocale::system());
    LoopbackDevice device;
    TMain_Dlg window(device.network(), ShortSearchTimings, ShortDeviceTimings);
    QCOMPARE(window.findChild<QPushButton *>("Search_BTN")->text(), QStringLiteral("&Suchen"));
    QCOMPARE(window.findChild<QTabWidget *>("PageControl1")->tabText(1), QStringLiteral("IP-&Konfiguration"));
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
    // Qt supplies these captions itself when the buttons are created, so the box need not be
    // shown.
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

QTEST_MAIN(TestSystemLanguage)
#include "tst_systemlanguage.moc"
