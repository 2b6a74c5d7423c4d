#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "textescape.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>

using namespace WindowControls;

namespace {

// Nothing listens on port 9 of loopback: a numeric address is refused at
// once, and the hostile ones are no numeric address, so no probe waits.
constexpr quint16 ClosedWebPort = 9;
const QByteArray DeviceId("0A1B2C");

// Right-to-left override, pop directional formatting, right-to-left embedding.
const QByteArray Rlo("\xe2\x80\xae");
const QByteArray Pdf("\xe2\x80\xac");
const QByteArray Rle("\xe2\x80\xab");

// What the list and the labels show: at most 256 characters, the last an
// ellipsis when the text was longer.
QString shownPart(const QString &whole)
{
    return whole.size() <= 256 ? whole : whole.left(255) + u'…';
}

// The text a tooltip shows, markup read as the tooltip reads it.
QString toolTipText(const QString &toolTip)
{
    return QTextDocumentFragment::fromHtml(toolTip).toPlainText();
}

// Sixty kilobytes of words, separated by single spaces as a name shows them.
QByteArray sixtyKilobytesOfWords()
{
    QByteArray words;
    while (words.size() < 60000)
        words += "<b>hostile</b> ";
    return words.trimmed();
}

// The parts of a text that a person reads, split where a character that steers a terminal stood.
QStringList readParts(const QString &text)
{
    QStringList parts{QString()};
    for (const QChar c : text) {
        if (!steersTerminal(c.unicode()))
            parts.last() += c;
        else if (!parts.last().isEmpty())
            parts.append(QString());
    }
    if (parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

class TestHostileTexts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void deviceTexts_areShownAsPlainTextAndLeaveTheWindowUsable_data();
    void deviceTexts_areShownAsPlainTextAndLeaveTheWindowUsable();
    void deviceTexts_areCopiedAsReadAndQuotedAsPlainText_data();
    void deviceTexts_areCopiedAsReadAndQuotedAsPlainText();

private:
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    QString text(const char *label) const { return window->findChild<QLabel *>(label)->text(); }
    void verifyShown(const char *label, const QByteArray &whole) const;

    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

void TestHostileTexts::cleanup()
{
    window.reset();
    boxes.reset();
    simulator.reset();
}

// The label shows the start of the text; a longer one is whole in the tooltip.
void TestHostileTexts::verifyShown(const char *label, const QByteArray &whole) const
{
    const QString decoded = QString::fromUtf8(whole);
    const auto *shown = window->findChild<QLabel *>(label);
    QCOMPARE(shown->text(), shownPart(decoded));
    QCOMPARE(toolTipText(shown->toolTip()), decoded.size() > 256 ? decoded : QString());
}

void TestHostileTexts::deviceTexts_areShownAsPlainTextAndLeaveTheWindowUsable_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("gateway");
    // Empty: the device does not answer the IPv6 query.
    QTest::addColumn<QByteArrayList>("ipv6");

    QTest::newRow("markup") << QByteArray(
        "<b>bold</b> <a href=\"http://example.invalid/\">link</a> <img src=x> &amp; <h1>big</h1>")
                            << QByteArray("<b>127.0.0.1</b>") << QByteArray("<i>255.0.0.0</i>")
                            << QByteArray("&lt;gw&gt;") << QByteArrayList{"<b>::1</b>", "<img/src=x>"};
    QTest::newRow("right-to-left overrides")
        << Rlo + "gpj.exe" + Pdf + " name " + Rle + "embedded"
        << "127.0.0.1" + Rlo << Rlo + "255.0.0.0"
        << "127.0.0." + Rlo + "1" << QByteArrayList{Rlo + "::1", "fe80::" + Rlo + "1"};
    // korvel-sim reads its arguments as UTF-8, so these bytes go out as a raw reply.
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe bad \xc0\xaf overlong \xe2\x80 cut \xed\xa0\x80 surrogate")
                                   << QByteArray("127.0.0.\x80") << QByteArray("\xc3\x28.0.0.0")
                                   << QByteArray("\xf8\x88\x80\x80\x80") << QByteArrayList{};
    QTest::newRow("60 KB name") << sixtyKilobytesOfWords() << QByteArray("127.0.0.1") << QByteArray("255.0.0.0")
                                << QByteArray("127.0.0.1") << QByteArrayList{"::1"};
    QTest::newRow("60 KB address") << QByteArray("long address") << QByteArray(60000, '9') << QByteArray("255.0.0.0")
                                   << QByteArray("127.0.0.1") << QByteArrayList{QByteArray(60000, 'f'), "::1"};
}

// The list and the labels show the device's bytes, decoded, as plain text;
// nothing in them becomes markup, a link or a bigger window.
void TestHostileTexts::deviceTexts_areShownAsPlainTextAndLeaveTheWindowUsable()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, gateway);
    QFETCH(QByteArrayList, ipv6);

    QStringList arguments;
    if (QString::fromUtf8(name).toUtf8() == name
        && QString::fromUtf8(address + mask + gateway).toUtf8() == address + mask + gateway) {
        arguments << "--device"
                  << QString::fromUtf8(DeviceId + ",1," + address + ',' + mask + ',' + gateway + ',' + name);
        if (!ipv6.isEmpty())
            arguments << "--ipv6" << QString::fromUtf8(DeviceId + '=' + ipv6.join(','));
    } else {
        arguments << "--raw-reply"
                  << QString::fromLatin1(
                         (DeviceId + " 1 " + address + ' ' + mask + ' ' + gateway + ' ' + name).toHex());
    }
    simulator = std::make_unique<SimulatorProcess>(arguments);
    window = std::make_unique<TMain_Dlg>(simulator->network(ClosedWebPort), QuickListTimings, ShortDeviceTimings);
    boxes = std::make_unique<MessageBoxWatcher>();
    window->show();
    QVERIFY(simulator->waitForReceived(1));
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    const QSize sizeBefore = window->size();
    const QSize minimumBefore = window->minimumSizeHint();

    const QString wholeName = QString::fromUtf8(name);
    QCOMPARE(list()->item(0)->text(), shownPart(wholeName));
    QCOMPARE(toolTipText(list()->item(0)->toolTip()), wholeName.size() > 256 ? wholeName : QString());

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    QCoreApplication::processEvents(); // runs the click handler, which returns when done
    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    QTRY_VERIFY(pages->isEnabled());

    // The labels are filled from the record after the list cut its caption:
    // their tooltips show that the record still holds every byte.
    verifyShown("Name_ST", name);
    verifyShown("IPv4Address_ST", address);
    verifyShown("IPv4SubnetMask_ST", mask);
    verifyShown("IPv4Gateway_ST", gateway);
    verifyShown("IPv6Address1_ST", ipv6.value(0));
    verifyShown("IPv6Address2_ST", ipv6.value(1));
    if (QTest::currentTestFailed())
        return;
    // The edits take the record's texts uncut; an edit holds at most
    // maxLength characters, 32767 unless set otherwise.
    const auto *addressEdit = window->findChild<QLineEdit *>("IPv4Address_ED");
    QCOMPARE(addressEdit->text(), QString::fromUtf8(address).left(addressEdit->maxLength()));
    // No text of the device became a link.
    QCOMPARE(text("IPv4WebLink_ST"), QString());
    QCOMPARE(text("IPv6WebLink_ST"), QString());
    for (const QString &label : ValueLabels) {
        const auto *shown = window->findChild<QLabel *>(label);
        QVERIFY2(shown->textFormat() == Qt::PlainText, qPrintable(label));
        QVERIFY2(!shown->openExternalLinks(), qPrintable(label));
    }

    QCOMPARE(window->size(), sizeBefore);
    QCOMPARE(window->minimumSizeHint(), minimumBefore);
    QVERIFY(boxes->seen.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Save sends the record's bytes: the command of the device as it answered.
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    QTRY_COMPARE(simulator->received().count(DeviceId + " 5 1" + '\0'), 3);
    QTRY_COMPARE(boxes->seen.size(), 1);
    QCOMPARE(boxes->seen.first().text, QStringLiteral("The new IP settings have been saved successfully."));
    QCOMPARE(boxes->seen.first().textFormat, Qt::PlainText);

    // The window still answers: a search goes out and finds the device again.
    const qsizetype requestsBefore = simulator->received().count("0 1 ");
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QTRY_COMPARE(simulator->received().count("0 1 "), requestsBefore + 1);
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QCOMPARE(list()->item(0)->text(), shownPart(wholeName));
}

void TestHostileTexts::deviceTexts_areCopiedAsReadAndQuotedAsPlainText_data()
{
    // One token of a reply: a quote keeps spaces and line breaks in it.
    QTest::addColumn<QByteArray>("text");
    // What a person reads of it, and what the clipboard gets.
    QTest::addColumn<QString>("read");

    QTest::newRow("rich-text link") << QByteArray("<a\thref=https://example.invalid/phish>Click-here</a>")
                                    << QString("<a href=https://example.invalid/phish>Click-here</a>");
    QTest::newRow("image tag") << QByteArray("'<img src=/dev/zero>'") << QString("'<img src=/dev/zero>'");
    QTest::newRow("spreadsheet formula") << QByteArray("=cmd|'/c calc'!A0") << QString("=cmd|'/c calc'!A0");
    QTest::newRow("ESC, OSC 52 and BEL") << QByteArray("\x1b]52;c;dG91Y2ggL3RtcC9wd25lZAo=\x07\x1b[2J")
                                         << QString("]52;c;dG91Y2ggL3RtcC9wd25lZAo=[2J");
    QTest::newRow("bidirectional override and isolate")
        << "127.0.0.1" + Rlo + "gpj.exe" + Pdf + "\xe2\x81\xa6x" << QString("127.0.0.1gpj.exex");
    QTest::newRow("line breaks") << QByteArray("'touch\r\n/tmp/pwned\xe2\x80\xa8"
                                               "done\n'")
                                 << QString("'touch /tmp/pwned done '");
    QTest::newRow("truncated UTF-8") << QByteArray("end\xc3") << QString::fromUtf8("end\ufffd");
}

// The clipboard gets a device's text as the window shows it to a person, without what would act in a
// terminal; a message box that quotes the text shows it as it is, markup and all.
void TestHostileTexts::deviceTexts_areCopiedAsReadAndQuotedAsPlainText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, read);

    // The device reports static settings of the text, and its name.
    const QByteArray reply = DeviceId + " 0 " + text + ' ' + text + ' ' + text + ' ' + text;
    simulator = std::make_unique<SimulatorProcess>(QStringList{"--raw-reply", QString::fromLatin1(reply.toHex())});
    window = std::make_unique<TMain_Dlg>(simulator->network(ClosedWebPort), QuickListTimings, ShortDeviceTimings);
    boxes = std::make_unique<MessageBoxWatcher>();
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 1, 3000);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    QCoreApplication::processEvents();
    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    QTRY_VERIFY(pages->isEnabled());

    const auto copied = [this](const char *action) {
        QGuiApplication::clipboard()->clear();
        window->findChild<QAction *>(action)->trigger();
        return QGuiApplication::clipboard()->text();
    };
    QCOMPARE(copied("CopyId_ACT"), QString::fromLatin1(DeviceId));
    QCOMPARE(copied("CopyIPv4Address_ACT"), read);
    const QString row = copied("CopyCsvRow_ACT");
    QVERIFY2(row.startsWith("10A1B2C," + QString::fromLatin1(DeviceId) + ','), qPrintable(row));
    for (const QChar c : row)
        QVERIFY2(!steersTerminal(c.unicode()), qPrintable(QString::number(c.unicode(), 16)));
    // The row writes a byte that is not UTF-8 as an escape, not as U+FFFD.
    for (const QString &part : readParts(QString::fromUtf8(text))) {
        for (const QString &valid : part.split(QChar::ReplacementCharacter, Qt::SkipEmptyParts))
            QVERIFY2(row.contains(valid), qPrintable(valid));
    }
    QVERIFY(boxes->seen.isEmpty());

    // DHCP goes out, and the device goes on reporting the text: the warning quotes it.
    pages->setCurrentIndex(1);
    QTest::mouseClick(window->findChild<QRadioButton *>("IPv4DHCPYes_RB"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton *>("IPv4Save_BTN"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen.size(), 1, 5000);
    QCOMPARE(boxes->seen.first().icon, QMessageBox::Warning);
    QCOMPARE(boxes->seen.first().textFormat, Qt::PlainText);
    QCOMPARE(boxes->seen.first().text,
             QStringLiteral("The new IP settings were sent (DHCP), but the device still reports static address %1, "
                            "subnet mask %1, gateway %1.")
                 .arg(QString::fromUtf8(text)));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestHostileTexts)
#include "tst_hostiletexts.moc"
