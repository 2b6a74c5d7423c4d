/*
 * Checks the main dialog of a Qt program from the outside: where its controls stand, what they
 * say, which keys and Tab stops reach them, and how its labels and edits take long text. Qt Test
 * calls init() before a test row and cleanup() after it, so a row works on a fresh window talking
 * to a fresh LoopbackDevice. The _data() functions fill tables whose row names often carry
 * meaning, being the object name of a control or the key to press. Tests look controls up by
 * object name, and those that need keyboard focus or a visible page go through showOnPage() first.
 * The helpers in the anonymous namespace translate Qt's real widget tree into the simpler one that
 * the tables describe.
 */
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

// How the window maps onto Qt, where it differs from a plain reading of the
// layout: the splitter holds the list and the pages, so their Qt parent is
// Splitter1; positions on a tab sheet are relative to the page widget inside
// the tab frame, whose controls stand in a scroll area filling the page;
// layouts place the controls, within DesignTolerance of the design's places;
// labels and radio buttons size themselves to their captions, so only their
// positions are fixed, and buttons and edits are as large as the design or as
// the platform's style makes them, whichever is larger; captions carry
// mnemonics, which only underline a letter; the headings on "Information" take the
// sheet's black like the captions there, which is the default text colour of
// the platform style anyway; a disabled page greys its texts as Qt does; the
// list's report columns do not exist in QListWidget.

using namespace WindowControls;

namespace {

// The expected text colours: Black for the captions on "Information" and for the two status
// values, Navy for its plain values, Blue for its web links. They are compared with the WindowText
// role of a control's palette.
const QColor Black(0, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);

// Compared with Label20 character for character, in controls() and again in
// ipv6Note_hasSixLinesAndNoWordWrap(). The line breaks are part of the text: five of them make six
// lines, of which the third and the fifth are empty.
const QString IPv6Note = "Automatic IPv6 stateless configuration is enabled by default.\n"
                         "A manual configuration is not required.\n"
                         "\n"
                         "A link-local address (starting with FE80) is automatically created and activated.\n"
                         "\n"
                         "If IPv6 is properly configured on your network, a second public address will be "
                         "assigned automatically.";

// The values exclude each other. controls() compares both font flags for a row, so Bold also
// demands that the text is not underlined, and Plain demands neither.
enum class Style { Plain, Bold, Underlined };

// How far a control may stand from its design place: layouts round the design's pitches.
constexpr int DesignTolerance = 4;

// Compares the axes separately and includes the limit: for a design place of (10, 16), (14, 12)
// still passes and (15, 16) does not.
bool near(QPoint shown, QPoint design)
{
    return qAbs(shown.x() - design.x()) <= DesignTolerance && qAbs(shown.y() - design.y()) <= DesignTolerance;
}

// Treats width and height as the coordinates of a point, so sizes get the same tolerance per
// dimension as places, in both directions: a control may be up to 4 pixels smaller or larger.
bool near(QSize shown, QSize design)
{
    return near(QPoint(shown.width(), shown.height()), QPoint(design.width(), design.height()));
}

// QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by two steps up:
// page, stack, tab widget. A widget without a parent, or whose parent is not a stack, gives
// nullptr, which callers read as "not a page".
QTabWidget *tabWidgetOfPage(const QWidget *widget)
{
    const auto *stack = qobject_cast<const QStackedWidget *>(widget->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// The page whose scroll area holds a control, or none.
QWidget *pageOf(const QWidget *widget)
{
    // Climbs control, contents, viewport, scroll area, page, since QScrollArea puts its widget
    // inside a viewport of its own. Only direct children of the contents match. Label9 stands in
    // IPv4Address_Panel, so the climb ends at the viewport instead of the scroll area and the
    // result is nullptr; designParent() then falls back to the panel, which is the parent the
    // table names.
    QWidget *contents = widget->parentWidget();
    QWidget *viewport = contents ? contents->parentWidget() : nullptr;
    auto *scroll = qobject_cast<QScrollArea *>(viewport ? viewport->parentWidget() : nullptr);
    return scroll && scroll->widget() == contents ? scroll->parentWidget() : nullptr;
}

// The parent a reader of the layout sees: a page belongs to its tab widget,
// not to the tab widget's inner stack, and its controls to the page.
QWidget *designParent(const QWidget *widget)
{
    // A page is tested first and maps to its tab widget; a control directly on a page maps to that
    // page; anything else keeps its Qt parent. The result is an ancestor of the widget in each
    // case, which the mapTo() call in controls() depends on.
    if (QTabWidget *tabs = tabWidgetOfPage(widget))
        return tabs;
    if (QWidget *page = pageOf(widget))
        return page;
    return widget->parentWidget();
}

// The widget must have a parent, because the result of designParent() is used without a check. The
// window itself therefore cannot be passed here.
QString parentName(const QWidget *widget)
{
    return designParent(widget)->objectName();
}

QString captionOf(QWidget *widget)
{
    // QLabel treats an ampersand as a mnemonic marker only when the label has a buddy. Without one
    // the character is ordinary text, so it must stay in the result or a real ampersand would be
    // lost from the comparison.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->buddy() ? withoutMnemonic(label->text()) : label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return withoutMnemonic(button->text());
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    // A page widget holds no caption itself; its text belongs to the tab, found through the index
    // of the page. Containers such as panels, the splitter and the list match none of the cases
    // and give an empty string, as their rows in controls_data() expect.
    if (QTabWidget *tabs = tabWidgetOfPage(widget))
        return withoutMnemonic(tabs->tabText(tabs->indexOf(widget)));
    return {};
}

// The caption with its mnemonic marker, as the widget holds it.
QString rawCaptionOf(QWidget *widget)
{
    // Differs from captionOf() in keeping the markers and in leaving out line edits, whose content
    // is user text in which an ampersand means nothing. mnemonics_areUniqueAndReachTheirControls()
    // runs it over all child widgets, so widgets without a caption must give an empty string.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (QTabWidget *tabs = tabWidgetOfPage(widget))
        return tabs->tabText(tabs->indexOf(widget));
    return {};
}

// The focus widget as the layout names it: the tab bar stands for its tab widget.
QString focusName()
{
    // Gives "(none)" when nothing has the focus, so that a failed comparison tells this case apart
    // from a focused widget that has no object name. The tab bar is an inner widget of QTabWidget,
    // and its parent carries the name used in the tables.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return "(none)";
    if (qobject_cast<QTabBar *>(focus))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

} // namespace

// Lets Style be stored in a test table and read back with QFETCH. The macro has to stand at global
// scope, which is why it follows the closed namespace, and it must come before the first use of
// the type in a table.
Q_DECLARE_METATYPE(Style)

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test recognises these two by name and runs them around each data row, not once per test
    // function. Changes that a row makes to the window therefore do not reach the next row.
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void frame_data();
    void frame();
    void window_hasItsCaptionSizeIconAndWhiteBackground();
    void pages_areInformationThenIPConfiguration();
    void deviceList_isAReadOnlyUnsortedIconView();
    void deviceList_showsEachPictureAboveItsCaption();
    void widening_widensPanelAndPagesButNotTheList();
    void start_showsTheInformationPageDisabledAndEmpty();

    void edits_refuseASixteenthTypedCharacter_data();
    void edits_refuseASixteenthTypedCharacter();
    void edits_refuseAPasteBeyondFifteenCharacters();
    void edits_keepALongerAssignedTextWholeAndLetItShrink_data();
    void edits_keepALongerAssignedTextWholeAndLetItShrink();

    void valueLabels_showMarkupAsPlainText_data();
    void valueLabels_showMarkupAsPlainText();
    void valueLabels_growToTheirText_data();
    void valueLabels_growToTheirText();
    void valueLabels_onAHiddenPageFitTheirTextWhenShown();
    void captions_takeTheSizeOfTheirText_data();
    void captions_takeTheSizeOfTheirText();
    void ipv6Note_hasSixLinesAndNoWordWrap();

    void editCaptions_areTheirEditsBuddies_data();
    void editCaptions_areTheirEditsBuddies();
    void captions_areTheBuddiesOfWhatTheyName_data();
    void captions_areTheBuddiesOfWhatTheyName();
    void mnemonics_areUniqueAndReachTheirControls_data();
    void mnemonics_areUniqueAndReachTheirControls();
    void valueLabels_carryAccessibleNames_data();
    void valueLabels_carryAccessibleNames();
    void tabOrder_stopsOnlyAtTheCheckedRadioButton_data();
    void tabOrder_stopsOnlyAtTheCheckedRadioButton();

private:
    // Ends the whole test program when the name is missing or belongs to another widget type, so
    // callers can use the result without a null check. The window keeps ownership of the control;
    // the pointer is good until cleanup() resets the window.
    template <typename Widget = QWidget>
    Widget *find(const QString &name) const
    {
        auto *widget = window->findChild<Widget *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    void showOnPage(int page);

    // The window is built on the network that this object supplies, so the device is created first
    // and destroyed last. Declaring it before the window gives the same order when the members are
    // destroyed without cleanup().
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
};

void TestLayout::init()
{
    // The device must exist before the window, whose constructor takes its network. The window is
    // not shown here, because several tests look at its state before the first show.
    device = std::make_unique<LoopbackDevice>();
    window = std::make_unique<TMain_Dlg>(device->network(), ShortSearchTimings, ShortDeviceTimings);
}

void TestLayout::cleanup()
{
    // The window goes first, while the device whose network it was given still exists.
    window.reset();
    device.reset();
}

// Shown, active and usable as after a device has been selected.
void TestLayout::showOnPage(int page)
{
    // The order matters: keyboard focus needs an active window, and a widget cannot take focus
    // while an ancestor is disabled. PageControl1 starts disabled after the show, so it is enabled
    // here in place of a device selection, and the page is chosen last.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *pages = find<QTabWidget>("PageControl1");
    pages->setEnabled(true);
    pages->setCurrentIndex(page);
}

void TestLayout::controls_data()
{
    // The column names and types must match the QFETCH calls in controls(), and the order must
    // match the stream in the row lambda below.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // null: placed by a layout, see frame()
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Style>("style");
    QTest::addColumn<bool>("ownPalette");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("handCursor");

    // Taken from the running application instead of written as a constant, so the expected colour
    // follows the platform style for controls that set none of their own.
    const QColor defaultText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    const auto row = [](const char *name, const char *kind, const char *parent, QRect geometry, const QString &caption,
                        Style style, bool ownPalette, const QColor &textColour, bool checked = false,
                        bool handCursor = false) {
        // The row name is the object name by which controls() finds the widget. The "enabled"
        // column is true for all rows, because the table describes the window before its first
        // show; start_showsTheInformationPageDisabledAndEmpty() covers the disabled state that
        // follows.
        QTest::newRow(name) << QString(kind) << QString(parent) << geometry << caption << style << ownPalette
                            << textColour << true << checked << handCursor;
    };
    // A label on "Information" with the sheet's black, or with a colour of its own.
    const auto sheetLabel = [&row](const char *name, QRect geometry, const QString &caption, Style style) {
        row(name, "QLabel", "Information_TS", geometry, caption, style, false, Black);
    };
    // The name serves as the expected caption too: before the first show a value label holds its
    // own object name as text. These labels set a palette of their own, unlike those of
    // sheetLabel, which inherit the black from Information_TS.
    const auto valueLabel = [&row](const char *name, QRect geometry, Style style, const QColor &colour,
                                   bool handCursor = false) {
        row(name, "QLabel", "Information_TS", geometry, name, style, true, colour, false, handCursor);
    };
    const auto plain = [&row, &defaultText](const char *name, const char *kind, const char *parent, QRect geometry,
                                            const QString &caption, Style style = Style::Plain) {
        row(name, kind, parent, geometry, caption, style, false, defaultText);
    };

    // Empty braces make a null rectangle, on which controls() stops before checking places. The
    // frame controls are measured exactly in frame() instead.
    plain("Panel1", "QWidget", "Main_Dlg", {}, "");
    plain("Search_BTN", "QPushButton", "Panel1", {8, 8, 115, 25}, "Search");
    row("Panel2", "QWidget", "Main_Dlg", {}, "", Style::Plain, true, defaultText); // its white background
    plain("Splitter1", "QSplitter", "Panel2", {}, "");
    plain("Devices_LV", "QListWidget", "Splitter1", {}, "");
    plain("PageControl1", "QTabWidget", "Splitter1", {}, "");
    row("Information_TS", "QWidget", "PageControl1", {}, "Information", Style::Plain, true, Black);
    plain("IPConfig_TS", "QWidget", "PageControl1", {}, "IP Configuration");

    sheetLabel("Label7", {10, 16, 93, 16}, "Serial number", Style::Bold);
    sheetLabel("Label10", {134, 16, 85, 16}, "Device name", Style::Bold);
    valueLabel("Name_ST", {138, 40, 58, 16}, Style::Plain, Navy);
    valueLabel("Serial_ST", {12, 43, 56, 16}, Style::Plain, Navy);
    sheetLabel("Label11", {10, 80, 197, 16}, "Network address information", Style::Bold);
    sheetLabel("Label1", {12, 112, 29, 16}, "IPv4", Style::Bold);
    sheetLabel("Label2", {358, 112, 29, 16}, "IPv6", Style::Bold);
    sheetLabel("Label12", {12, 144, 89, 16}, "DHCP enabled", Style::Plain);
    valueLabel("IPv4DHCP_ST", {118, 144, 83, 16}, Style::Plain, Navy);
    sheetLabel("Label6", {358, 144, 65, 16}, "Addresses", Style::Plain);
    valueLabel("IPv6Address1_ST", {430, 144, 107, 16}, Style::Plain, Navy);
    sheetLabel("Label3", {12, 168, 51, 16}, "Address", Style::Plain);
    valueLabel("IPv4Address_ST", {118, 168, 99, 16}, Style::Plain, Navy);
    valueLabel("IPv6Address2_ST", {430, 168, 107, 16}, Style::Plain, Navy);
    sheetLabel("Label4", {12, 192, 81, 16}, "Subnet mask", Style::Plain);
    valueLabel("IPv4SubnetMask_ST", {118, 192, 124, 16}, Style::Plain, Navy);
    sheetLabel("Label5", {12, 216, 101, 16}, "Default gateway", Style::Plain);
    valueLabel("IPv4Gateway_ST", {118, 216, 100, 16}, Style::Plain, Navy);
    sheetLabel("Label21", {10, 248, 139, 16}, "Web interface access", Style::Bold);
    sheetLabel("Label17", {14, 280, 43, 16}, "Status:", Style::Plain);
    valueLabel("IPv4Status_ST", {62, 280, 93, 16}, Style::Bold, Black);
    sheetLabel("Label18", {360, 280, 43, 16}, "Status:", Style::Plain);
    valueLabel("IPv6Status_ST", {406, 280, 93, 16}, Style::Bold, Black);
    valueLabel("IPv4WebLink_ST", {14, 304, 101, 16}, Style::Underlined, Blue, true);
    valueLabel("IPv6WebLink_ST", {360, 304, 101, 16}, Style::Underlined, Blue, true);

    const char *config = "IPConfig_TS";
    const char *panel = "IPv4Address_Panel";
    plain("Label13", "QLabel", config, {10, 16, 173, 13}, "Network address configuration", Style::Bold);
    plain("Label8", "QLabel", config, {12, 48, 26, 13}, "IPv4", Style::Bold);
    plain("Label19", "QLabel", config, {246, 48, 26, 13}, "IPv6", Style::Bold);
    plain("Label14", "QLabel", config, {14, 80, 68, 13}, "DHCP enabled");
    plain("Label20", "QLabel", config, {246, 80, 490, 78}, IPv6Note);
    row("IPv4DHCPYes_RB", "QRadioButton", config, {14, 104, 38, 17}, "YES", Style::Plain, false, defaultText, true);
    plain("IPv4DHCPNo_RB", "QRadioButton", config, {78, 104, 35, 17}, "NO");
    plain("IPv4Address_Panel", "QWidget", config, {10, 136, 191, 186}, "");
    plain("Label9", "QLabel", panel, {4, 8, 39, 13}, "Address");
    plain("IPv4Address_ED", "QLineEdit", panel, {12, 32, 150, 21}, "");
    plain("Label15", "QLabel", panel, {4, 64, 61, 13}, "Subnet mask");
    // This edit and IPv4Gateway_ED start with a single space, while IPv4Address_ED starts empty.
    // The comparison is exact, so the space counts.
    plain("IPv4SubnetMask_ED", "QLineEdit", panel, {12, 90, 150, 21}, " ");
    plain("Label16", "QLabel", panel, {4, 128, 80, 13}, "Default gateway");
    plain("IPv4Gateway_ED", "QLineEdit", panel, {12, 148, 150, 21}, " ");
    plain("IPv4Save_BTN", "QPushButton", config, {12, 328, 75, 25}, "Save");
}

// The window as its description builds it, before the first show and search.
void TestLayout::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(Style, style);
    QFETCH(bool, ownPalette);
    QFETCH(QColor, textColour);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(bool, handCursor);

    // Searches directly instead of through find(), so a missing control fails its own row and the
    // remaining rows still run.
    QWidget *widget = window->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY2(widget, "no such control");
    QCOMPARE(widget->metaObject()->className(), kind);
    QCOMPARE(parentName(widget), parent);
    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->font().bold(), style == Style::Bold);
    QCOMPARE(widget->font().underline(), style == Style::Underlined);
    // Qt sets this attribute on a widget whose palette was set explicitly, not on one that merely
    // inherits colours. It tells apart two controls that show the same black, such as
    // IPv4Status_ST with a palette of its own and Label1 without.
    QCOMPARE(widget->testAttribute(Qt::WA_SetPalette), ownPalette);
    QCOMPARE(widget->palette().color(QPalette::Active, QPalette::WindowText), textColour);
    // Has to be compared before show(): afterwards PageControl1 is disabled until a device is
    // selected, and isEnabled() would be false for everything on its pages.
    QCOMPARE(widget->isEnabled(), enabled);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->isChecked(), checked);
    QCOMPARE(widget->cursor().shape() == Qt::PointingHandCursor, handCursor);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Device texts come from the network and must never be read as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->wordWrap());
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    // The layouts place the controls once the window is shown.
    if (geometry.isNull())
        return;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A page's layouts place its controls once the page shows.
    auto *pages = find<QTabWidget>("PageControl1");
    // Brings forward the page that contains the control. Search_BTN lies on neither page, so for
    // its row the loop changes nothing.
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(widget))
            pages->setCurrentIndex(page);
    }
    // Delivers the pending layout requests at once instead of waiting for the event loop. Without
    // this the places read below could still be those from before the layout ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Measured from the design parent, not the Qt parent, so a control on a page is measured from
    // the page's corner, through the scroll area in between.
    const QPoint place = widget->mapTo(designParent(widget), QPoint(0, 0));
    QVERIFY2(near(place, geometry.topLeft()), qPrintable(QString("at %1, %2").arg(place.x()).arg(place.y())));
    // Labels and radio buttons take the size of their caption in the platform's font.
    if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QRadioButton *>(widget)) {
        // Takes the larger of design and size hint for each dimension separately. With a design of
        // 115 x 25 and a style that asks for 80 x 32, the expected size is 115 x 32, again within
        // DesignTolerance.
        const QSize needed = geometry.size().expandedTo(widget->sizeHint());
        QVERIFY2(near(widget->size(), needed),
                 qPrintable(QString("%1 x %2").arg(widget->width()).arg(widget->height())));
    }
}

void TestLayout::frame_data()
{
    QTest::addColumn<QRect>("geometry");

    // The numbers fit together without gaps: heights 48 + 421 give the window's 469, and widths
    // 130 for the list, 5 for the splitter handle and 932 for the pages give 1067. A change to one
    // of them has to be balanced in the others, and also in
    // widening_widensPanelAndPagesButNotTheList().
    QTest::newRow("Panel1") << QRect(0, 0, 1067, 48);
    QTest::newRow("Search_BTN") << QRect(8, 8, 115, 25);
    QTest::newRow("Panel2") << QRect(0, 48, 1067, 421);
    QTest::newRow("Splitter1") << QRect(0, 0, 1067, 421);
    QTest::newRow("Devices_LV") << QRect(0, 0, 130, 421);
    QTest::newRow("PageControl1") << QRect(135, 0, 932, 421);
}

// The frame is laid out by layouts, so its places are known once shown.
void TestLayout::frame()
{
    QFETCH(QRect, geometry);

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Compared exactly, without DesignTolerance. The geometry is relative to the Qt parent, so the
    // list and the pages are measured within Splitter1 and not within the window.
    QCOMPARE(find(QTest::currentDataTag())->geometry(), geometry);
}

void TestLayout::window_hasItsCaptionSizeIconAndWhiteBackground()
{
    QCOMPARE(window->objectName(), QString("Main_Dlg"));
    QCOMPARE(window->windowTitle(), QString("Korvel Administrator - v1.0"));
    QCOMPARE(window->size(), QSize(1067, 469));
    // Both images are brought to the same format because QImage treats images of different formats
    // as unequal. RGB32 also drops the alpha channel, so transparency plays no part in the
    // comparison.
    QCOMPARE(window->windowIcon().pixmap(67, 67).toImage().convertToFormat(QImage::Format_RGB32),
             QImage(":/images/korvel-admin.png").convertToFormat(QImage::Format_RGB32));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QImage shot = window->grab().toImage();
    // Beside the button on Panel1, and on the splitter handle over Panel2.
    QCOMPARE(shot.pixelColor(600, 30), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(132, 60), QColor(Qt::white));
    QVERIFY(find("Panel2")->autoFillBackground());
    QCOMPARE(find("Panel2")->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(find("Splitter1")->focusPolicy(), Qt::NoFocus);
}

void TestLayout::pages_areInformationThenIPConfiguration()
{
    auto *pages = find<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->widget(0), find("Information_TS"));
    QCOMPARE(pages->widget(1), find("IPConfig_TS"));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->tabPosition(), QTabWidget::North);
    // The index in the splitter decides the order from left to right: the list first, the pages
    // second.
    QCOMPARE(find<QSplitter>("Splitter1")->indexOf(find("Devices_LV")), 0);
    QCOMPARE(find<QSplitter>("Splitter1")->indexOf(pages), 1);
}

void TestLayout::deviceList_isAReadOnlyUnsortedIconView()
{
    auto *list = find<QListWidget>("Devices_LV");
    // Entries stand in a grid, filled row by row, wrapping at the list's width.
    QCOMPARE(list->flow(), QListView::LeftToRight);
    QVERIFY(list->isWrapping());
    QCOMPARE(list->iconSize(), QSize(32, 32));
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->movement(), QListView::Static);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(list->count(), 0);

    // Names added out of alphabetical order must stay in the order of insertion; a sorting list
    // would put "alpha" first.
    for (const char *name : {"zeta", "alpha", "mu"})
        list->addItem(name);
    QCOMPARE(list->item(0)->text(), QString("zeta"));
    QCOMPARE(list->item(1)->text(), QString("alpha"));
    QCOMPARE(list->item(2)->text(), QString("mu"));
}

void TestLayout::deviceList_showsEachPictureAboveItsCaption()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The window sends this search by itself once shown. It is taken from the device before the
    // answer goes out, and the answer then reaches the list through the event loop, so the count
    // is polled for up to three seconds.
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    device->answer("0A 1 127.0.0.5 255.0.0.0 127.0.0.1 Server room");
    auto *list = find<QListWidget>("Devices_LV");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 3000);

    const QRect entry = list->visualItemRect(list->item(0));
    const QImage shot = list->viewport()->grab().toImage();
    const QColor pictureGrey(86, 86, 86);
    // The picture's grey corner stands centred at the top of the entry, not at its left edge.
    QCOMPARE(shot.pixelColor(entry.center().x() - 12, entry.top() + 6), pictureGrey);
    QVERIFY(shot.pixelColor(entry.left() + 2, entry.top() + 6) != pictureGrey);
    // The caption below it.
    int captionPixels = 0;
    // Counts dark pixels as a sign of text. The picture's grey has a lightness of 86 and would be
    // counted as well, so the scan starts 40 pixels down, below the 32-pixel picture.
    for (int y = entry.top() + 40; y < entry.bottom(); ++y)
        for (int x = entry.left(); x < entry.right(); ++x)
            captionPixels += shot.pixelColor(x, y).lightness() < 100;
    QVERIFY(captionPixels > 20);
}

void TestLayout::widening_widensPanelAndPagesButNotTheList()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Handle 1 is the one between the list and the pages; QSplitter keeps handle 0 hidden. It
    // occupies the 5 pixels between the list's right edge at 130 and the pages' left edge at 135.
    QCOMPARE(find<QSplitter>("Splitter1")->handle(1)->geometry(), QRect(130, 0, 5, 421));
    window->resize(1400, 600);
    // The resize may take effect later, so the first comparison polls. Once Panel1 has its new
    // width, the others are read directly: the pages get 1400 - 135 = 1265 in width, and Panel2
    // gets 600 - 48 = 552 in height.
    QTRY_COMPARE(find("Panel1")->width(), 1400);

    QCOMPARE(find("Panel1")->height(), 48);
    QCOMPARE(find("Panel2")->geometry(), QRect(0, 48, 1400, 552));
    QCOMPARE(find("Devices_LV")->geometry(), QRect(0, 0, 130, 552));
    QCOMPARE(find("PageControl1")->geometry(), QRect(135, 0, 1265, 552));
    QCOMPARE(find<QSplitter>("Splitter1")->handle(1)->geometry(), QRect(130, 0, 5, 552));
    QCOMPARE(find("Search_BTN")->pos(), QPoint(8, 8));
    QCOMPARE(find("IPv4Save_BTN")->pos(), QPoint(12, 328));
}

void TestLayout::start_showsTheInformationPageDisabledAndEmpty()
{
    window->show();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));

    auto *pages = find<QTabWidget>("PageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!pages->isEnabled());
    // The labels held their own names before the show, as controls() checks, so this shows that
    // the start clears them.
    for (const QString &name : ValueLabels)
        QVERIFY2(find<QLabel>(name)->text().isEmpty(), qPrintable(name));
    QCOMPARE(find<QListWidget>("Devices_LV")->count(), 0);
    QVERIFY(find<QRadioButton>("IPv4DHCPYes_RB")->isChecked());
    QVERIFY(!find<QRadioButton>("IPv4DHCPNo_RB")->isChecked());
    // Disabled only through the page control, until a device is selected.
    QVERIFY(find("IPv4Address_Panel")->isEnabledTo(pages));
    QVERIFY(find("IPv4Save_BTN")->isEnabledTo(pages));
}

void TestLayout::edits_refuseASixteenthTypedCharacter_data()
{
    QTest::addColumn<QString>("edit");
    for (const char *name : {"IPv4Address_ED", "IPv4SubnetMask_ED", "IPv4Gateway_ED"})
        QTest::newRow(name) << QString(name);
}

void TestLayout::edits_refuseASixteenthTypedCharacter()
{
    QFETCH(QString, edit);

    showOnPage(1);
    auto *field = find<QLineEdit>(edit);
    field->setText("");
    field->setFocus();
    QTest::keyClicks(field, "192.168.100.2001");
    QCOMPARE(field->text(), QString("192.168.100.200"));
    QTest::keyClick(field, Qt::Key_7);
    QCOMPARE(field->text(), QString("192.168.100.200"));

    // A typed character that replaces a selected one keeps the length.
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left has selected the final "0", so the 9 replaces it and the text stays at fifteen
    // characters. A limit that looked at the current length alone would refuse this key.
    QTest::keyClick(field, Qt::Key_9);
    QCOMPARE(field->text(), QString("192.168.100.209"));
}

void TestLayout::edits_refuseAPasteBeyondFifteenCharacters()
{
    showOnPage(1);
    auto *field = find<QLineEdit>("IPv4Address_ED");
    field->setFocus();
    // Seven characters, and the pasted four make eleven. "56789" would bring that to sixteen and
    // is refused whole, not cut to fit; "5678" makes exactly fifteen and is accepted. The refusal
    // is tried through the keyboard and through paste(), as both ways must obey the limit.
    QTest::keyClicks(field, "10.0.0.");
    QGuiApplication::clipboard()->setText("1234");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("10.0.0.1234"));

    QGuiApplication::clipboard()->setText("56789");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("10.0.0.1234"));
    field->paste();
    QCOMPARE(field->text(), QString("10.0.0.1234"));

    QGuiApplication::clipboard()->setText("5678");
    field->paste();
    QCOMPARE(field->text(), QString("10.0.0.12345678"));
}

void TestLayout::edits_keepALongerAssignedTextWholeAndLetItShrink_data()
{
    // Reuses the table of the three edits, so an edit added there is covered by both tests.
    edits_refuseASixteenthTypedCharacter_data();
}

void TestLayout::edits_keepALongerAssignedTextWholeAndLetItShrink()
{
    QFETCH(QString, edit);
    // Not an address, so the edit keeps it as shown rather than normalising it.
    const QString reported = "host-name.example.net";

    showOnPage(1);
    auto *field = find<QLineEdit>(edit);
    // The text has 21 characters. A plain QLineEdit::maxLength of 15 would cut it on assignment,
    // so the limit has to act on user input and leave setText() alone.
    field->setText(reported);
    QCOMPARE(field->text(), reported);
    field->setFocus();
    // Puts the cursor at the end without selecting, so that X would lengthen the text and
    // Backspace removes just the last character.
    field->end(false);
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->text(), reported);

    // Shortening is allowed although the result, at 20 characters, is still too long. Typing stays
    // refused there: the bound is fifteen characters, not the length of the assigned text.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), reported.chopped(1));
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->text(), reported.chopped(1));

    // Stops at "host-name.examp", fifteen characters, where one more X would make sixteen and is
    // refused again.
    while (field->text().size() > 15)
        QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), reported.left(15));
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->text(), reported.left(15));
}

void TestLayout::valueLabels_showMarkupAsPlainText_data()
{
    QTest::addColumn<QString>("label");
    for (const QString &name : ValueLabels)
        QTest::newRow(qPrintable(name)) << name;
}

void TestLayout::valueLabels_showMarkupAsPlainText()
{
    QFETCH(QString, label);
    const QString deviceText = "<b>x</b>&amp;<br>y";

    auto *shown = find<QLabel>(label);
    shown->setText(deviceText);
    QCOMPARE(shown->text(), deviceText);

    // Two reference labels measure the same text as plain text and as markup. They take over the
    // font of the label under test, since the size hint depends on it and some value labels are
    // bold or underlined.
    QLabel asPlainText(deviceText);
    asPlainText.setTextFormat(Qt::PlainText);
    asPlainText.setFont(shown->font());
    QLabel asMarkup(deviceText);
    asMarkup.setTextFormat(Qt::RichText);
    asMarkup.setFont(shown->font());
    // The markup would make the text narrower: one bold "x", an ampersand, a line break.
    QVERIFY(asMarkup.sizeHint() != asPlainText.sizeHint());
    QCOMPARE(shown->sizeHint(), asPlainText.sizeHint());
}

void TestLayout::valueLabels_growToTheirText_data()
{
    valueLabels_showMarkupAsPlainText_data();
}

void TestLayout::valueLabels_growToTheirText()
{
    QFETCH(QString, label);

    showOnPage(0);
    auto *shown = find<QLabel>(label);
    // Remembered so that the test can show the label growing from a fixed corner: a longer text
    // must not shift where it starts.
    const QPoint place = shown->pos();
    shown->setText("fe80:0000:0000:0000:0212:34ff:fe56:789a");
    // Setting the text only asks for a new layout, which runs later in the event loop, so the size
    // is polled. The width limits then rule out a label that kept its old size: above 200 for the
    // 39-character address, below 10 for the empty text.
    QTRY_COMPARE(shown->size(), shown->sizeHint());
    QVERIFY(shown->width() > 200);
    QCOMPARE(shown->pos(), place);

    shown->setText("");
    QTRY_COMPARE(shown->size(), shown->sizeHint());
    QVERIFY(shown->width() < 10);
}

void TestLayout::valueLabels_onAHiddenPageFitTheirTextWhenShown()
{
    showOnPage(1);
    auto *shown = find<QLabel>("IPv6Address1_ST");
    shown->setText("2001:0db8:0000:0000:0000:ff00:0042:8329");
    // Lets the event loop run while the page is still hidden, so layout requests caused by the new
    // text are handled before the page appears. The label must have the right size after the
    // switch even so.
    QTest::qWait(50);

    find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    QTRY_COMPARE(shown->size(), shown->sizeHint());
    QVERIFY(shown->width() > 200);
}

void TestLayout::captions_takeTheSizeOfTheirText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("font");
    // Two pages with two fonts give four rows. An empty font string means the font is left as it
    // is; any other value makes the test enlarge it.
    for (const int page : {0, 1}) {
        QTest::addRow("page %d, the platform's font", page) << page << QString();
        QTest::addRow("page %d, bold and larger", page) << page << QString("bold");
    }
}

// Measured as Qt measures a label, also after a change of font.
void TestLayout::captions_takeTheSizeOfTheirText()
{
    QFETCH(int, page);
    QFETCH(QString, font);

    showOnPage(page);
    QWidget *sheet = find<QTabWidget>("PageControl1")->widget(page);
    // The search is recursive, so on the second page it also finds the captions inside
    // IPv4Address_Panel.
    const QList<QLabel *> captions = sheet->findChildren<QLabel *>();
    if (!font.isEmpty()) {
        for (QLabel *caption : captions) {
            QFont larger = caption->font();
            larger.setBold(true);
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
            caption->setFont(larger);
        }
    }
    // Empty labels are skipped, which covers the value labels before a device is selected. The
    // count guards against a loop that checks nothing: IPConfig_TS with its panel has eight
    // captions in controls_data(), and that is the lower bound used at the end.
    int withText = 0;
    for (QLabel *caption : captions) {
        if (caption->text().isEmpty())
            continue;
        ++withText;
        QTRY_COMPARE(caption->size(), caption->sizeHint());
    }
    QVERIFY(withText >= 8);
}

void TestLayout::ipv6Note_hasSixLinesAndNoWordWrap()
{
    auto *note = find<QLabel>("Label20");
    QCOMPARE(note->text(), IPv6Note);
    const QStringList lines = note->text().split('\n');
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[2].isEmpty());
    QVERIFY(lines[4].isEmpty());
    QVERIFY(!note->wordWrap());

    showOnPage(1);
    QTRY_COMPARE(note->size(), note->sizeHint());
    QVERIFY(note->height() >= 6 * note->fontMetrics().height());
    // Index 5 is the last line, the one about the second public address. The label must be wide
    // enough to show it unbroken, since word wrap is off.
    QVERIFY(note->width() >= note->fontMetrics().horizontalAdvance(lines[5]));
}

void TestLayout::editCaptions_areTheirEditsBuddies_data()
{
    // The row name is the caption and the column is the edit it must belong to. The buddy link is
    // what lets the caption's mnemonic move the focus into the edit.
    QTest::addColumn<QString>("edit");
    QTest::newRow("Label9") << "IPv4Address_ED";
    QTest::newRow("Label15") << "IPv4SubnetMask_ED";
    QTest::newRow("Label16") << "IPv4Gateway_ED";
}

void TestLayout::editCaptions_areTheirEditsBuddies()
{
    QFETCH(QString, edit);
    QCOMPARE(find<QLabel>(QTest::currentDataTag())->buddy(), find(edit));
}

void TestLayout::captions_areTheBuddiesOfWhatTheyName_data()
{
    QTest::addColumn<QString>("named");
    QTest::newRow("Label7") << "Serial_ST";
    QTest::newRow("Label10") << "Name_ST";
    QTest::newRow("Label12") << "IPv4DHCP_ST";
    QTest::newRow("Label3") << "IPv4Address_ST";
    QTest::newRow("Label4") << "IPv4SubnetMask_ST";
    QTest::newRow("Label5") << "IPv4Gateway_ST";
    QTest::newRow("Label6") << "IPv6Address1_ST";
    QTest::newRow("Label17") << "IPv4Status_ST";
    QTest::newRow("Label18") << "IPv6Status_ST";
    // This caption stands over a pair of radio buttons but can have just one buddy, which is the
    // first of them.
    QTest::newRow("Label14") << "IPv4DHCPYes_RB";
    QTest::newRow("Label22") << "MACAddress_ST";
    QTest::newRow("Label23") << "Links_CB";
}

// A screen reader names a value or a control by its caption.
void TestLayout::captions_areTheBuddiesOfWhatTheyName()
{
    QFETCH(QString, named);
    auto *caption = find<QLabel>(QTest::currentDataTag());
    QCOMPARE(caption->buddy(), find(named));
    // A caption of a value shows no mnemonic: there is nothing to move the focus to.
    if (find(named)->focusPolicy() == Qt::NoFocus)
        QVERIFY(!caption->text().contains('&'));
}

void TestLayout::mnemonics_areUniqueAndReachTheirControls_data()
{
    QTest::addColumn<QString>("carrier"); // the caption or button that shows it
    QTest::addColumn<int>("shownPage");   // before the key
    QTest::addColumn<QString>("reached"); // the control that takes the focus; none for a page
    QTest::addColumn<int>("page");        // after the key

    QTest::newRow("Alt+S") << "Search_BTN" << 1 << "Search_BTN" << 1;
    QTest::newRow("Alt+I") << "Information_TS" << 1 << "" << 0;
    QTest::newRow("Alt+C") << "IPConfig_TS" << 0 << "" << 1;
    QTest::newRow("Alt+Y") << "IPv4DHCPYes_RB" << 1 << "IPv4DHCPYes_RB" << 1;
    QTest::newRow("Alt+N") << "IPv4DHCPNo_RB" << 1 << "IPv4DHCPNo_RB" << 1;
    QTest::newRow("Alt+A") << "Label9" << 1 << "IPv4Address_ED" << 1;
    QTest::newRow("Alt+M") << "Label15" << 1 << "IPv4SubnetMask_ED" << 1;
    QTest::newRow("Alt+G") << "Label16" << 1 << "IPv4Gateway_ED" << 1;
    QTest::newRow("Alt+V") << "IPv4Save_BTN" << 1 << "IPv4Save_BTN" << 1;
    QTest::newRow("Alt+U") << "IPv4Suggest_BTN" << 1 << "IPv4Suggest_BTN" << 1;
    QTest::newRow("Alt+L") << "Label23" << 0 << "Links_CB" << 0;
}

// Each key underlined once in the window; pressed, it takes the keyboard to what it names.
void TestLayout::mnemonics_areUniqueAndReachTheirControls()
{
    QFETCH(QString, carrier);
    QFETCH(int, shownPage);
    QFETCH(QString, reached);
    QFETCH(int, page);
    const QKeyCombination keys = QKeySequence(QString(QTest::currentDataTag()))[0];

    QStringList carriers;
    // QKeySequence::mnemonic() turns a caption such as "&Search" into Alt+S and gives an empty
    // sequence for a caption without a marker. Controls on both pages are searched, shown or not,
    // so a letter may occur once in the window and not once per page.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (QKeySequence::mnemonic(rawCaptionOf(widget)) == QKeySequence(keys))
            carriers << widget->objectName();
    QCOMPARE(carriers, QStringList{carrier});

    showOnPage(shownPage);
    // A disabled button does not react to its shortcut, so this one is enabled first. The focus
    // then goes to the list, which none of the rows names as its target, so a focus found
    // elsewhere afterwards was moved by the key.
    find("IPv4Suggest_BTN")->setEnabled(true);
    find("Devices_LV")->setFocus();
    // Each radio button's key checks it, whichever was checked before.
    if (carrier == "IPv4DHCPYes_RB")
        find<QRadioButton>("IPv4DHCPNo_RB")->setChecked(true);
    // Null when the target is a page, a radio button or another control that is not a push button;
    // the checks after the key press branch on this.
    auto *button = qobject_cast<QPushButton *>(find(reached.isEmpty() ? carrier : reached));
    // A button's key presses it; what the press does is for the tests of its handler.
    if (button)
        disconnect(button, &QAbstractButton::clicked, window.get(), nullptr);
    // Created after the disconnect, which removes just the connections to the window, so clicks
    // are still counted. Where no push button is expected, Search_BTN is watched instead, and the
    // last check demands that it was not clicked.
    QSignalSpy clicks(find<QAbstractButton>(button ? button->objectName() : "Search_BTN"), &QAbstractButton::clicked);
    QTest::keyClick(window.get(), keys.key(), keys.keyboardModifiers());
    QCOMPARE(find<QTabWidget>("PageControl1")->currentIndex(), page);
    if (button)
        QTRY_COMPARE(clicks.size(), 1);
    else if (auto *radio = qobject_cast<QRadioButton *>(find(reached.isEmpty() ? carrier : reached)))
        QTRY_VERIFY(radio->isChecked());
    else if (!reached.isEmpty())
        QCOMPARE(focusName(), reached);
    QCOMPARE(clicks.isEmpty(), !button);
}

void TestLayout::valueLabels_carryAccessibleNames_data()
{
    QTest::addColumn<QString>("name");
    // Matched to ValueLabels by position, so the two lists must keep the same order and this one
    // must have at least as many entries. Inserting a label in one place only shifts the expected
    // names after it.
    const QStringList names{"Serial number",
                            "Device name",
                            "DHCP enabled",
                            "IPv4 address",
                            "Subnet mask",
                            "Default gateway",
                            "IPv4 web interface status",
                            "IPv4 web interface link",
                            "First IPv6 address",
                            "Second IPv6 address",
                            "IPv6 web interface status",
                            "IPv6 web interface link"};
    for (qsizetype i = 0; i < ValueLabels.size(); ++i)
        QTest::newRow(qPrintable(ValueLabels[i])) << names[i];
    QTest::newRow("SearchStatus_ST") << "Search status";
}

// A screen reader names a value by what it shows (tst_accessibility) and tells what it is by its description.
void TestLayout::valueLabels_carryAccessibleNames()
{
    QFETCH(QString, name);
    QCOMPARE(find(QTest::currentDataTag())->accessibleDescription(), name);
}

void TestLayout::tabOrder_stopsOnlyAtTheCheckedRadioButton_data()
{
    // Steps: "click" is the user's mouse, "check" the program (as a device
    // selection does), "focus" puts the keyboard focus on a button.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("passedOver");

    const QString yes = "IPv4DHCPYes_RB";
    const QString no = "IPv4DHCPNo_RB";
    QTest::newRow("YES at start") << QStringList() << yes << no;
    QTest::newRow("NO clicked") << QStringList{"click " + no} << no << yes;
    QTest::newRow("NO, then YES clicked") << QStringList{"click " + no, "click " + yes} << yes << no;
    // Qt by itself moves the Tab stop only to the button that last had the focus.
    QTest::newRow("NO checked while YES has the focus") << QStringList{"focus " + yes, "check " + no} << no << yes;
    QTest::newRow("YES checked after NO was clicked") << QStringList{"click " + no, "check " + yes} << yes << no;
}

void TestLayout::tabOrder_stopsOnlyAtTheCheckedRadioButton()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, stop);
    QFETCH(QString, passedOver);

    showOnPage(1);
    // Steps run in order, so a later one may undo an earlier one. A verb other than "click" or
    // "check" is treated as "focus".
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, 0);
        auto *button = find<QRadioButton>(step.section(' ', 1));
        if (verb == "click")
            QTest::mouseClick(button, Qt::LeftButton);
        else if (verb == "check")
            button->setChecked(true);
        else
            button->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(find<QRadioButton>(stop)->isChecked());
    QVERIFY(!find<QRadioButton>(passedOver)->isChecked());
    // The panel's edits are Tab stops only while it is enabled.
    QVERIFY(find("IPv4Address_Panel")->isEnabled());

    // The walk starts from a known control and goes round until it returns there, so the list of
    // stops holds a full circle with Search_BTN last.
    find("Search_BTN")->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusName(), QString("Search_BTN"));
    QStringList stops;
    // value() gives an empty string for the index -1, which lets the loop start with no stops
    // recorded. Eight presses are expected; the limit of twelve ends the walk if the focus does
    // not come back.
    for (int press = 0; press < 12 && stops.value(stops.size() - 1) != "Search_BTN"; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << focusName();
    }
    // The whole order is compared, so a second stop at the unchecked radio button would show up as
    // an extra entry.
    QCOMPARE(stops, QStringList({"Devices_LV", "PageControl1", stop, "IPv4Address_ED", "IPv4SubnetMask_ED",
                                 "IPv4Gateway_ED", "IPv4Save_BTN", "Search_BTN"}));
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
