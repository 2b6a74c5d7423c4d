/*
 * Checks the looks of the main window by measuring grabbed pixels and control geometry, with no
 * stored pictures to compare against. It covers the contrast of texts in light and dark palettes,
 * controls that overlap or are cut at three font sizes, and icons at two scales. A test sets the
 * application's font or palette first and then opens the window, except where the palette is
 * switched while the window runs. initTestCase() fixes the style and saves the starting palette
 * and font; cleanup() puts them back after each row, so no row sees the settings of another.
 */
#include "main_dlg.h"
#include "screenpixels.h"
#include "selecteddevice.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

using namespace ScreenPixels;
using namespace WindowControls;

namespace {

// A dark scheme of the kind desktop configuration tools offer.
QPalette darkPalette()
{
    QPalette palette;
    const QColor window(53, 53, 53), base(42, 42, 42), text(230, 230, 230);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    // Black on this highlight has a contrast of about 5.3:1 by the WCAG formula; white would reach
    // only about 4.0:1, below the 4.5:1 asked of text at body size.
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    // setColor() without a group sets the role in all groups, so the disabled greys must come
    // after the calls above or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    return palette;
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void palettes_keepEveryTextLegible_data();
    void palettes_keepEveryTextLegible();
    void emptyLabels_takeTheirColoursOnceTheWindowHasPainted();
    void fonts_leaveNoControlOverlappingOrCut_data();
    void fonts_leaveNoControlOverlappingOrCut();
    void pictures_areSharpAtEveryScale_data();
    void pictures_areSharpAtEveryScale();

private:
    std::unique_ptr<WebInterfaces> web;
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
    QPalette lightPalette;
    QFont defaultFont;
};

void TestAppearance::initTestCase()
{
    // One fixed style, so that colours and sizes do not depend on the desktop the tests run on.
    // The application takes ownership of it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The style's standard palette, set explicitly, replaces one the desktop may have given the
    // application.
    lightPalette = QApplication::style()->standardPalette();
    QApplication::setPalette(lightPalette);
    defaultFont = QApplication::font();
}

void TestAppearance::cleanup()
{
    // The window goes first, so none is left to react when the palette and font are put back.
    window.reset();
    simulator.reset();
    web.reset();
    QApplication::setPalette(lightPalette);
    QApplication::setFont(defaultFont);
}

void TestAppearance::palettes_keepEveryTextLegible_data()
{
    QTest::addColumn<bool>("dark");
    // Has an effect only together with dark: the window is then built and painted in the light
    // palette, and must change its colours afterwards.
    QTest::addColumn<bool>("switchedWhileRunning");
    QTest::addColumn<qreal>("points"); // 0: Qt's default

    QTest::newRow("light") << false << false << 0.0;
    QTest::newRow("dark") << true << false << 0.0;
    QTest::newRow("dark, switched while running") << true << true << 0.0;
    // 14 pt bold is large text, held to 3:1; the rest of the page still to 4.5:1.
    QTest::newRow("light, 14 pt") << false << false << 14.0;
    QTest::newRow("dark, 14 pt") << true << false << 14.0;
}

void TestAppearance::palettes_keepEveryTextLegible()
{
    QFETCH(bool, dark);
    QFETCH(bool, switchedWhileRunning);
    QFETCH(qreal, points);

    if (points > 0) {
        // A copy of the saved font, so that only its size differs from the default.
        QFont font = defaultFont;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    if (dark && !switchedWhileRunning)
        QApplication::setPalette(darkPalette());
    showSelectedDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    if (switchedWhileRunning)
        QApplication::setPalette(darkPalette());

    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    pages->setCurrentIndex(0);
    QWidget *information = window->findChild<QWidget *>("Information_TS");
    QList<QWidget *> texts;
    // Empty labels are left out: checkLegible() looks for pixels in the text's colour and would
    // find none.
    for (QLabel *label : information->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label;
    // Without a minimum, a page whose labels were missing would pass with nothing checked.
    QVERIFY(texts.size() >= 20); // captions, headings, values, both verdicts and the link
    // The whole window is grabbed, not the page, since checkLegible() maps each label to window
    // coordinates.
    const QImage shot = window->grab().toImage();
    checkLegible(shot, window.get(), texts);
    checkSelectionAndPlaceholder(shot, window.get(), window->findChild<QListWidget *>("Devices_LV"),
                                 window->findChild<QLineEdit *>("Filter_ED"));

    const QColor ipv4Verdict = window->findChild<QLabel *>("IPv4Status_ST")->palette().color(QPalette::WindowText);
    const QColor ipv6Verdict = window->findChild<QLabel *>("IPv6Status_ST")->palette().color(QPalette::WindowText);
    const QColor name = window->findChild<QLabel *>("Name_ST")->palette().color(QPalette::WindowText);
    // The dark shades are checked by hue and lightness, not by exact value, so they can be tuned
    // without touching the test.
    if (dark) {
        // Lighter shades of the design's hues.
        QVERIFY(ipv4Verdict.green() > ipv4Verdict.red() && ipv4Verdict.green() > ipv4Verdict.blue());
        // The light scheme's navy, 0,0,128, has an HSL lightness of 64, so it would fail here if
        // it were kept on the dark window.
        QVERIFY(name.blue() > name.red() && name.lightness() > 128);
    } else {
        // On the light palette the design's colours must come through unchanged.
        QCOMPARE(ipv4Verdict, Green);
        QCOMPARE(ipv6Verdict, Red);
        QCOMPARE(name, QColor(0, 0, 128));
        QCOMPARE(window->findChild<QLabel *>("IPv4WebLink_ST")->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
    }
    // The rows of large text are for the verdicts; the IP Configuration page at every font is the layout's test.
    if (points > 0)
        return;

    pages->setCurrentIndex(1);
    auto *address = window->findChild<QLineEdit *>("IPv4Address_ED");
    address->setFocus();
    // With everything selected, the typing replaces the address the edit may hold.
    address->selectAll();
    // Three of the four parts: an incomplete address, which the edit marks with its refused
    // background.
    QTest::keyClicks(address, "10.77.0");
    QCOMPARE(address->palette().color(QPalette::Base), RefusedBackground);
    // A selection would put the highlight behind the text, and the check is of the text on the
    // refused background.
    address->deselect();
    address->clearFocus();
    QWidget *configuration = window->findChild<QWidget *>("IPConfig_TS");
    // The line Suggest fills, as it reads once filled.
    auto *suggestion = window->findChild<QLabel *>("IPv4Suggestion_ST");
    // Set by hand because all labels of this page are checked below, empty or not, and one without
    // text would fail as not drawn.
    suggestion->setText("Filled in 10.77.0.253/24 with gateway 10.77.0.254: no host answered for 10.77.0.253 just now");
    // Whole, wrapped to the page's width.
    QTRY_VERIFY(suggestion->height() >= suggestion->heightForWidth(suggestion->width()));
    QList<QWidget *> controls{address};
    for (QLabel *label : configuration->findChildren<QLabel *>())
        controls << label;
    checkLegible(window->grab().toImage(), window.get(), controls);
}

// The value labels show nothing until a device is selected, so their colours wait for the first paint; they must
// come then, with no selection or other event to bring them.
void TestAppearance::emptyLabels_takeTheirColoursOnceTheWindowHasPainted()
{
    QApplication::setPalette(darkPalette());
    // The device is there to be found but is never selected, so the name label stays empty
    // throughout.
    simulator = std::make_unique<SimulatorProcess>(
        QStringList{"--device", "00a1b2,0,192.0.2.5,255.255.255.0,192.0.2.1,Server room"});
    window = std::make_unique<TMain_Dlg>(simulator->network(0), ShortSearchTimings, ShortDeviceTimings);
    auto *name = window->findChild<QLabel *>("Name_ST");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(name->text().isEmpty());
    // More than 128 rules out the design's navy, whose lightness is 64, so the label must have
    // been given a lighter shade.
    QTRY_VERIFY2(name->palette().color(QPalette::WindowText).lightness() > 128,
                 qPrintable(name->palette().color(QPalette::WindowText).name()));
    // Navy has hue 240; the lighter shade must keep it.
    QCOMPARE(name->palette().color(QPalette::WindowText).hslHue(), QColor(0, 0, 128).hslHue());
}

void TestAppearance::fonts_leaveNoControlOverlappingOrCut_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("page");

    // Three sizes by two pages make six rows; page 0 is the information page, page 1 the IP
    // configuration.
    for (const qreal points : {8.0, 11.0, 14.0})
        for (const int page : {0, 1})
            QTest::addRow("%g pt, page %d", points, page) << points << page;
}

void TestAppearance::fonts_leaveNoControlOverlappingOrCut()
{
    QFETCH(qreal, points);
    QFETCH(int, page);

    QFont font = defaultFont;
    font.setPointSizeF(points);
    // Set before the window is made, so that it is laid out in this font from the start.
    QApplication::setFont(font);
    showSelectedDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    // The longest texts each value shows.
    const QHash<QString, QString> longest{{"IPv4SubnetMask_ST", "255.255.255.255"},
                                          {"IPv4Address_ST", "255.255.255.255"},
                                          {"IPv4Gateway_ST", "255.255.255.255"},
                                          {"IPv6Address1_ST", "fe80:0000:0000:0000:0212:34ff:fe56:789a"},
                                          {"IPv6Address2_ST", "2001:0db8:0000:0000:0000:ff00:0042:8329"},
                                          {"IPv4Status_ST", "IPv4 unavailable or invalid configuration"},
                                          {"IPv6Status_ST", "IPv6 unavailable or invalid configuration"},
                                          {"IPv4WebLink_ST", "http://255.255.255.255"},
                                          {"IPv6WebLink_ST", "http://[fe80:0000:0000:0000:0212:34ff:fe56:789a]"}};
    // Written straight into the labels: no device reports all these values at once, and only the
    // room they need matters here.
    for (auto text = longest.begin(); text != longest.end(); ++text)
        window->findChild<QLabel *>(text.key())->setText(text.value());
    for (const char *name : {"IPv4Address_ED", "IPv4SubnetMask_ED", "IPv4Gateway_ED"})
        window->findChild<QLineEdit *>(name)->setText("255.255.255.255");
    // Widgets on a page that is not current are not visible, and the loop below would leave them
    // all out.
    window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(page);
    QWidget *sheet = window->findChild<QTabWidget *>("PageControl1")->widget(page);
    // Gives the layout time to settle after the new texts and the change of page.
    QTest::qWait(100);

    QList<QWidget *> controls;
    for (QWidget *widget : sheet->findChildren<QWidget *>())
        if (widget->isVisible()
            && (qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget)
                || qobject_cast<QAbstractButton *>(widget)))
            controls << widget;
    QVERIFY(controls.size() >= 12);
    // Controls can have different parents, so all are mapped to the page before they are compared.
    const auto place = [sheet](const QWidget *widget) { return QRect(widget->mapTo(sheet, QPoint()), widget->size()); };
    // What the scroll area scrolls, not the part in view: a control further down counts as whole
    // even if one has to scroll to it.
    const QWidget *contents = sheet->findChild<QScrollArea *>()->widget();
    const auto where = [&place](const QWidget *widget) {
        return QStringLiteral("%1 at %2,%3").arg(widget->objectName()).arg(place(widget).x()).arg(place(widget).y());
    };
    for (QWidget *control : controls) {
        const QString name = control->objectName();
        // Whole, inside what the page scrolls through, and as large as its text needs.
        QVERIFY2(place(contents).contains(place(control)), qPrintable(name));
        // expandedTo() takes the larger width and the larger height, so the result equals the size
        // only if neither falls short. A label of 100x20 with a hint of 120x18 gives 120x20 and
        // fails.
        if (auto *label = qobject_cast<QLabel *>(control))
            QVERIFY2(label->size().expandedTo(label->sizeHint()) == label->size(), qPrintable(name));
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) < edit->width()
                         && edit->fontMetrics().height() < edit->height(),
                     qPrintable(name));
        // The mnemonic's mark is not drawn, so it is taken out before the text is measured.
        if (auto *button = qobject_cast<QPushButton *>(control))
            QVERIFY2(button->fontMetrics().horizontalAdvance(withoutMnemonic(button->text())) < button->width()
                         && button->fontMetrics().height() < button->height(),
                     qPrintable(name));
        // A control inside another necessarily overlaps it, so such pairs are skipped. Controls
        // that merely touch pass, since intersects() needs a shared pixel.
        for (QWidget *other : controls)
            if (other != control && !other->isAncestorOf(control) && !control->isAncestorOf(other))
                QVERIFY2(!place(control).intersects(place(other)),
                         qPrintable(where(control) + " overlaps " + where(other)));
    }
    // The Search button and its status line too.
    auto *search = window->findChild<QWidget *>("Search_BTN");
    auto *status = window->findChild<QWidget *>("SearchStatus_ST");
    // geometry() is relative to the parent, so this comparison holds only as long as both have the
    // same one.
    QVERIFY(!search->geometry().intersects(status->geometry()));
    QVERIFY(search->fontMetrics().height() < search->height());
}

void TestAppearance::pictures_areSharpAtEveryScale_data()
{
    QTest::addColumn<int>("size");
    // With the size it gives the square's upper-left corner: 32 - 21 = 11 for the device picture,
    // 67 - 43 = 24 for the application icon.
    QTest::addColumn<int>("square"); // the teal square in the lower-right corner
    QTest::newRow("device picture") << 32 << 21;
    QTest::newRow("application icon") << 67 << 43;
}

void TestAppearance::pictures_areSharpAtEveryScale()
{
    QFETCH(int, size);
    QFETCH(int, square);
    showSelectedDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    const QIcon picture = size == 32 ? window->findChild<QListWidget *>("Devices_LV")->item(0)->icon()
                                     : window->windowIcon();
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = picture.pixmap(QSize(size, size), ratio);
        // QIcon may hand out a smaller pixmap than asked for, so the size is checked before any
        // pixel is read.
        QCOMPARE(pixmap.size(), (QSizeF(size, size) * ratio).toSize());
        // Drawn at that size, not scaled up: one pixel from the square's corner is still grey.
        const QImage image = pixmap.toImage();
        // In device pixels: 11 and 22 for the device picture at the two ratios, 24 and 48 for the
        // application icon.
        const int corner = int((size - square) * ratio);
        // Both colours are compared exactly, on either side of the edge: a picture smoothly scaled
        // up would blend them there.
        QCOMPARE(image.pixelColor(corner, corner), QColor(13, 73, 80));
        QCOMPARE(image.pixelColor(corner - 1, corner), QColor(86, 86, 86));
    }
}

// Makes the QApplication the widgets need and runs the slots. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
