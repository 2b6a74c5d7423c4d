/*
 * Opens the real dialog on a LoopbackDevice and measures the widgets it has laid out. controlsIn
 * gathers the controls of an area, cutOf judges each one by itself, and faultsIn adds place and
 * overlap; the test with data rows asks for that list again and again until it is empty or the
 * time is up. open() fills the device and window that the tests share, while cleanup() takes them
 * down and restores the application's font and default locale. A test that changes font or
 * language must do so before open(), and sets its long texts once the window is exposed.
 */
#include "elidinglabel.h"
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "pictureabovecaption.h"
#include "pseudotranslator.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "windowcontrols.h"
#include "windowlanguage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

// Whatever the font, the language, the texts shown or the window's size, the window fits the screen, keeps its
// size, and its controls neither overlap nor are cut: long texts wrap, elide, or make the pages scroll.

using namespace WindowControls;

namespace {

// Compared with QWidget::size(), so it counts the window without the frame around it.
const QSize DesignSize(1067, 469);
const QSize SmallScreen(1024, 768);

// Design asks for no resize at all: the window keeps the size it opened with. SmallScreen is a
// resize before the window is shown, Maximised a different way of showing it.
enum class WindowSize { SmallScreen, Design, Maximised };

// The longest texts each value and edit shows.
const QHash<QString, QString> LongestTexts{{"Serial_ST", "00A1B2C3D4E5"},
                                           {"Name_ST", "Server room, second floor, rack 12, top unit"},
                                           {"IPv4DHCP_ST", "YES"},
                                           {"MACAddress_ST", "00:1b:21:0a:0b:0c (Guangdong Oppo Mobile "
                                                             "Telecommunications Corp.,Ltd)"},
                                           {"IPv4Address_ST", "255.255.255.255"},
                                           {"IPv4SubnetMask_ST", "255.255.255.255"},
                                           {"IPv4Gateway_ST", "255.255.255.255"},
                                           {"IPv6Address1_ST", "fe80:0000:0000:0000:0212:34ff:fe56:789a"},
                                           {"IPv6Address2_ST", "2001:0db8:0000:0000:0000:ff00:0042:8329"},
                                           {"IPv4Status_ST", "IPv4 unavailable or invalid configuration"},
                                           {"IPv6Status_ST", "IPv6 unavailable or invalid configuration"},
                                           {"IPv4WebLink_ST", "http://255.255.255.255"},
                                           {"IPv6WebLink_ST", "http://[fe80:0000:0000:0000:0212:34ff:fe56:789a]"},
                                           {"IPv4Address_ED", "255.255.255.255"},
                                           {"IPv4SubnetMask_ED", "255.255.255.255"},
                                           {"IPv4Gateway_ED", "255.255.255.255"},
                                           {"SearchStatus_ST", "Searching again: 10000 devices answered, 250 "
                                                               "replies were lost on eth0, wlan0 and br-lab"}};

// The area must be an ancestor of the widget, or mapTo has no path to follow. One common origin
// lets faultsIn compare controls that sit in different parents.
QRect placeIn(const QWidget *widget, const QWidget *area)
{
    return {widget->mapTo(area, QPoint(0, 0)), widget->size()};
}

// The controls a person reads or uses in an area; the tab bar's and scroll bars' own parts are Qt's.
QList<QWidget *> controlsIn(QWidget *area)
{
    QList<QWidget *> controls;
    // findChildren goes down through every level, so labels and edits inside nested frames are
    // found too.
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget)
                             || qobject_cast<QAbstractButton *>(widget);
        // isVisibleTo asks whether the widget would show if the area did. Controls hidden on
        // purpose are left out, whatever the state of the windows above the area.
        if (control && widget->isVisibleTo(area) && !qobject_cast<QTabBar *>(widget->parentWidget()))
            controls << widget;
    }
    return controls;
}

// The room Qt's line edit keeps around its text, as its own size hint counts it.
int editRoomFor(const QLineEdit &edit, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // The style reads the frame width from the option when it adds the frame below, so it has to
    // be set before sizeFromContents is called.
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QMargins margins = edit.textMargins() + edit.contentsMargins();
    // The width inside the frame: a text 100 pixels wide in an edit without margins of its own
    // needs 104.
    const int inner = edit.fontMetrics().horizontalAdvance(text) + 2 * 2 + margins.left() + margins.right();
    // The style adds its frame to the inner size. Only the width is used, so a height of 0 will
    // do.
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, 0), &edit).width();
}

// Why a control does not show all it holds, or nothing.
QString cutOf(QWidget *control)
{
    // Asked before QLabel, because an eliding label is a label too: it may be narrower than its
    // whole text, which the plain label's check below would report as a fault. All it needs is its
    // minimum.
    if (auto *eliding = qobject_cast<ElidingLabel *>(control))
        return eliding->width() >= eliding->minimumSizeHint().width() ? QString() : "narrower than its ellipsis";
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // A wrapped label has no single right size: what counts is the height its text takes at
        // the width it was really given.
        if (label->wordWrap())
            return label->height() >= label->heightForWidth(label->width()) ? QString() : "wrapped text cut";
        // Equal only if the hint is no larger in either direction. A label of 80 x 20 with a hint
        // of 90 x 16 expands to 90 x 20, which differs, so it counts as cut.
        return label->size().expandedTo(label->sizeHint()) == label->size() ? QString() : "smaller than its text";
    }
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // Measured with the text the edit holds now, so the long texts must be set before the
        // faults are asked for.
        if (edit->width() < editRoomFor(*edit, edit->text()))
            return "text cut";
        return edit->fontMetrics().height() < edit->height() ? QString() : "lower than its font";
    }
    // Not checked for null: controlsIn hands out labels, line edits and buttons, and the first two
    // have returned by now. A new kind of control there needs a branch here.
    auto *button = qobject_cast<QAbstractButton *>(control);
    // The & that marks a mnemonic takes no room on the screen, so it is taken out before
    // measuring.
    if (button->width() < button->fontMetrics().horizontalAdvance(withoutMnemonic(button->text())))
        return "caption cut";
    return button->fontMetrics().height() < button->height() ? QString() : "lower than its font";
}

// What keeps a control of the area from standing whole, inside the area, and apart from the others.
QStringList faultsIn(QWidget *area, const QString &where)
{
    const QList<QWidget *> controls = controlsIn(area);
    // An empty area is itself a fault. Otherwise a page whose controls are hidden or were not
    // found would pass with nothing checked.
    if (controls.isEmpty())
        return {where + ": no controls"};
    QStringList faults;
    for (QWidget *control : controls) {
        const QString name = where + ": " + control->objectName();
        const QRect place = placeIn(control, area);
        // Contained whole, not just touched: one pixel beyond the area's edge is enough for a
        // fault.
        if (!area->rect().contains(place))
            faults << name + " stands outside";
        if (const QString cut = cutOf(control); !cut.isEmpty())
            faults << name + ": " + cut;
        // Each pair is met from both sides, so one overlap gives two entries, each naming the
        // other control. A control and one nested in it share their place by nature and are
        // skipped.
        for (QWidget *other : controls)
            if (other != control && !other->isAncestorOf(control) && !control->isAncestorOf(other)
                && place.intersects(placeIn(other, area)))
                faults << name + " overlaps " + other->objectName();
    }
    return faults;
}

} // namespace

// Lets a test row carry the enum in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(WindowSize)

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void window_opensAtItsDesignSizeOrTheScreens();
    void window_fitsASmallScreenAtTheDefaultFont();
    void controls_neitherOverlapNorAreCut_data();
    void controls_neitherOverlapNorAreCut();
    void suggestionNote_wrapsWithoutWideningTheWindow();
    void searchStatus_elidesWithoutWideningTheWindow();
    void longName_isElidedInTheListAndWholeInTooltipAndAccessibleName();

private:
    void open();
    // Ends the whole run when the name is unknown, so callers use the result without a null check.
    // Left at QWidget, the type serves callers that need only the place of a control or an area to
    // search.
    template <typename Widget = QWidget>
    Widget *find(const QString &name) const
    {
        auto *widget = window->findChild<Widget *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    QFont defaultFont;
    // Declared before the window, so that it is destroyed after it: the window works on the
    // network this device hands out. cleanup() keeps the same order.
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
};

void TestWindowFit::initTestCase()
{
    // Taken before any row sets a font of its own; cleanup() restores it and the rows scale from
    // it.
    defaultFont = QApplication::font();
}

void TestWindowFit::cleanup()
{
    // Runs after a failed test as well. The font and the default locale belong to the whole
    // process, and would otherwise reach the next test.
    window.reset();
    device.reset();
    QApplication::setFont(defaultFont);
    QLocale::setDefault(QLocale::c());
}

void TestWindowFit::open()
{
    // The window is made but not shown, so a caller can still resize it or choose how to show it.
    device = std::make_unique<LoopbackDevice>();
    window = std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
}

// On the screen the test runs on: the CTest suite runs it on one that holds the design and on a 1024 x 768 one.
void TestWindowFit::window_opensAtItsDesignSizeOrTheScreens()
{
    open();
    const QSize room = window->screen()->availableGeometry().size();
    // True if the screen is no smaller than the design in either direction. A room of 1024 x 768
    // expands to 1067 x 768, which is not the room, so there the window must take the whole room.
    // The size is checked before and after showing, as the layout could still change it then.
    const bool holds = room.expandedTo(DesignSize) == room;
    QCOMPARE(window->size(), holds ? DesignSize : room);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), holds ? DesignSize : room);
}

void TestWindowFit::window_fitsASmallScreenAtTheDefaultFont()
{
    open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The larger of the layout's minimum and the one set on the window, in each direction: the
    // least size a person can shrink the window to.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QVERIFY2(least.boundedTo(SmallScreen) == least,
             qPrintable(QString("%1 x %2").arg(least.width()).arg(least.height())));
}

void TestWindowFit::controls_neitherOverlapNorAreCut_data()
{
    QTest::addColumn<QString>("language"); // the locale the window is shown under; "pseudo": 40 % longer
    QTest::addColumn<qreal>("fontScale");  // of the platform's font; 0 for 14 pt
    QTest::addColumn<WindowSize>("size");

    // The scale 0 is a mark, not a factor: the test then sets 14 pt outright, whatever the
    // platform's font is.
    const QList<std::pair<const char *, qreal>> fonts{{"design font", 1.0}, {"14 pt", 0.0}, {"scale 1.5", 1.5}};
    const QList<std::pair<const char *, WindowSize>> sizes{{"1024 x 768", WindowSize::SmallScreen},
                                                           {"design size", WindowSize::Design},
                                                           {"maximised", WindowSize::Maximised}};
    // Three languages, three fonts and three sizes make 27 rows, each with a window of its own.
    for (const char *language : {"en", "de", "pseudo"})
        for (const auto &[fontName, scale] : fonts)
            for (const auto &[sizeName, size] : sizes)
                QTest::addRow("%s, %s, %s", language, fontName, sizeName) << QString(language) << scale << size;
}

void TestWindowFit::controls_neitherOverlapNorAreCut()
{
    QFETCH(QString, language);
    QFETCH(qreal, fontScale);
    QFETCH(WindowSize, size);

    // Each text of the window in the language, Qt's own too; the pseudo-language's every text 40 % longer.
    const bool isPseudo = language == QLatin1String("pseudo");
    // Must come before the next line, where QLocale() reads the default set here.
    QLocale::setDefault(isPseudo ? QLocale::c() : QLocale(language));
    const WindowLanguage catalogues{QLocale()};
    PseudoTranslator pseudo;
    // Installed after the catalogues, since Qt asks the translator installed last first.
    if (isPseudo)
        QCoreApplication::installTranslator(&pseudo);
    // Declared after the translator, so it runs before that is destroyed, also when a failed check
    // returns early. In the other rows nothing was installed and the call has no effect.
    const auto speaksNoMore = qScopeGuard([&] { QCoreApplication::removeTranslator(&pseudo); });
    QFont font = defaultFont;
    if (fontScale > 0)
        font.setPointSizeF(font.pointSizeF() * fontScale);
    else
        font.setPointSizeF(14);
    // Set before the window is made, so that everything the dialog measures while it is built is
    // measured in the row's font.
    QApplication::setFont(font);
    open();
    // The window speaks the row's language, not English by default.
    QCOMPARE(find<QAbstractButton>("Search_BTN")->text() == QLatin1String("&Search"), language == QLatin1String("en"));
    if (size == WindowSize::SmallScreen)
        window->resize(SmallScreen);
    if (size == WindowSize::Maximised)
        window->showMaximized();
    else
        window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QSize room = window->screen()->availableGeometry().size();
    const QSize wanted = size == WindowSize::SmallScreen ? SmallScreen
                         : size == WindowSize::Design    ? DesignSize.boundedTo(room)
                                                         : room;
    // Maximised, the frame takes its share of the screen.
    const auto windowSize = [&] {
        return size == WindowSize::Maximised ? window->frameGeometry().size() : window->size();
    };
    // Under Qt's scaling, a screen's size in scaled pixels rounds either way.
    const auto isWanted = [&] {
        const QSize shown = windowSize();
        return qAbs(shown.width() - wanted.width()) <= 1 && qAbs(shown.height() - wanted.height()) <= 1;
    };
    // Tried repeatedly, because the window system may resize or maximise the window some time
    // after it was asked to.
    QTRY_VERIFY(isWanted());

    // The longest texts leave the window as it is.
    for (auto text = LongestTexts.begin(); text != LongestTexts.end(); ++text) {
        // Most keys name labels, so a missing label is no error yet: the name is then looked up as
        // a line edit, and find() ends the run if that fails too.
        if (auto *label = window->findChild<QLabel *>(text.key()))
            label->setText(text.value());
        else
            find<QLineEdit>(text.key())->setText(text.value());
    }
    auto *pages = find<QTabWidget>("PageControl1");
    pages->setEnabled(true);
    for (int page = 0; page < pages->count(); ++page) {
        // Only the current page is shown and laid out, so each is brought to the front before it
        // is measured.
        pages->setCurrentIndex(page);
        // Qt lays a text out in posted events, one level at a time, which a loaded machine takes a while to reach.
        QWidget *area = pages->widget(page)->findChild<QScrollArea *>()->widget();
        QStringList faults;
        // The macro evaluates its condition anew on each try. The assignment inside keeps the
        // latest list, so the message names the faults that were still there at the end.
        QTRY_VERIFY2((faults = faultsIn(area, pages->tabText(page))).isEmpty(), qPrintable(faults.join("; ")));
        // A page brought to the front must not have pushed the window wider or higher.
        QVERIFY(isWanted());
    }
    QStringList faults;
    // The bar above the pages is held to the same rules, with its long texts still in place.
    QTRY_VERIFY2((faults = faultsIn(find("Panel1"), "top bar")).isEmpty(), qPrintable(faults.join("; ")));
}

void TestWindowFit::suggestionNote_wrapsWithoutWideningTheWindow()
{
    open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The note's page has to be the current one, or its wrapping is never worked out.
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto *note = find<QLabel>("IPv4Suggestion_ST");
    QString text = "Filled in 10.77.0.253/24 with no gateway: no host answered for 10.77.0.253 on";
    // Thirty names, padded to four digits: link 7 gives enx00e04c680007. Each is one word, so
    // lines can break only between names.
    for (int link = 0; link < 30; ++link)
        text += QString(" enx00e04c68%1").arg(link, 4, 10, QChar('0'));
    note->setText(text);

    // Higher than two lines of the font, so the text has really wrapped; tried repeatedly because
    // the layout follows later.
    QTRY_VERIFY(note->height() > 2 * note->fontMetrics().height());
    QVERIFY(note->height() >= note->heightForWidth(note->width()));
    QCOMPARE(window->size(), DesignSize);
    auto *scroll = find<QScrollArea>("IPConfig_Scroll");
    // No wider than the visible part of the page, so the note asks for no sideways scrolling.
    QVERIFY(note->width() <= scroll->viewport()->width());
}

void TestWindowFit::searchStatus_elidesWithoutWideningTheWindow()
{
    open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *status = find<ElidingLabel>("SearchStatus_ST");
    const QString text = QString("Searching: ") + QString("10000 devices answered on eth0; ").repeated(10);
    status->setText(text);

    // Waits for the ellipsis, which shows that the label has taken its final width and shortened
    // the text to it.
    QTRY_VERIFY(status->shownText().endsWith(QChar(0x2026)));
    QCOMPARE(window->size(), DesignSize);
    QCOMPARE(status->text(), text);
    // Without its ellipsis, the shown text must be the start of the whole one: the end is dropped,
    // not the middle. text() still gives back everything.
    QVERIFY(text.startsWith(status->shownText().chopped(1)));
    QVERIFY(status->geometry().right() < find("Filter_ED")->x());
}

void TestWindowFit::longName_isElidedInTheListAndWholeInTooltipAndAccessibleName()
{
    const QString name = "Switch cabinet B second floor, north wing, rack 12, top unit";
    // Guards the test's own premise: a shorter name might fit its entry and never be elided.
    QCOMPARE(name.size(), 60);
    open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Takes the request the window sends on opening, so that the answer below follows a search.
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer(("0A 1 127.0.0.5 255.0.0.0 127.0.0.1 " + name).toUtf8());
    auto *list = find<QListWidget>("Devices_LV");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 3000);
    QCOMPARE(window->size(), DesignSize);
    QCOMPARE(list->width(), 130);

    // The item keeps the whole name. Shortening happens only when the entry is drawn, which is why
    // tooltip and accessible name can still give it in full.
    QCOMPARE(list->item(0)->text(), name);
    QVERIFY(toolTipAt(list, 0).split('\n').contains(name));
    QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(list)->child(0);
    QVERIFY(entry);
    QCOMPARE(entry->text(QAccessible::Name), name);

    // Drawn in the entry's room, its last line ending in an ellipsis.
    QStyleOptionViewItem option;
    // Rebuilds the font and rectangle an entry is drawn with, so captionLines breaks the name for
    // the same room.
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(list->item(0));
    const QStringList lines = PictureAboveCaption::captionLines(name, option, list->iconSize());
    QVERIFY(lines.size() >= 2);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    // Joined and without the ellipsis, the lines must equal the name's beginning: if they hold 31
    // characters, the first 30 are compared. A character lost at a line break would show here.
    QCOMPARE(QString(lines.join("").chopped(1)), name.left(lines.join("").size() - 1));
    const int captionHeight = lines.size() * option.fontMetrics.lineSpacing();
    // Picture and caption together must fit the entry's height, or the last line would run into
    // the entry below.
    QVERIFY(list->iconSize().height() + captionHeight <= option.rect.height());
}

// Makes a QApplication, which widgets need, before the tests run.
QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
