/*
 * Checks the main window's texts and layout in English, in German, under a pseudo-translation and
 * mirrored for right-to-left. A Speaking object sets the language for a scope and comes before
 * selectWebDevice, which fills the web, simulator and window members, so that the window is built
 * in that language. The tests then read captions, tooltips and positions from the finished window,
 * or ask Wording directly for texts that depend on counts. The German catalogue is also read as a
 * file, one data row for each message. Translators, default locale and layout direction belong to
 * the whole application, so Speaking and cleanup put them back.
 */
#include "cutoffvalues.h"
#include "deviceinspection.h"
#include "layoutchecks.h"
#include "main_dlg.h"
#include "pseudotranslator.h"
#include "searchstatus.h"
#include "selecteddevice.h"
#include "windowcontrols.h"
#include "windowlanguage.h"
#include "wording.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

using namespace LayoutChecks;

namespace {

enum class Language { English, German, Pseudo };

const QLocale German(QLocale::German, QLocale::Germany);
const QSize SmallScreen(1024, 768);

// The window speaks the language while this lives; English is the window without a catalogue.
class Speaking
{
public:
    // English installs nothing and leaves the default locale alone, and windowLanguage() is then
    // empty. German changes both the locale and the catalogues, the pseudo-translation just the
    // texts.
    explicit Speaking(Language language)
    {
        switch (language) {
        case Language::English:
            break;
        case Language::German:
            QLocale::setDefault(German);
            catalogues.emplace(German);
            break;
        case Language::Pseudo:
            QCoreApplication::installTranslator(&pseudo);
            break;
        }
    }
    // Runs the same for each language: removing a translator that was not installed does nothing.
    // The German catalogues go afterwards, with the member that holds them.
    ~Speaking()
    {
        QCoreApplication::removeTranslator(&pseudo);
        QLocale::setDefault(before);
    }
    Q_DISABLE_COPY_MOVE(Speaking)

    const std::optional<WindowLanguage> &windowLanguage() const { return catalogues; }

private:
    // A default-constructed QLocale is a copy of the current default, and members are set up
    // before the constructor's body runs, so this holds the locale from before any change.
    const QLocale before;
    std::optional<WindowLanguage> catalogues;
    // installTranslator does not take ownership, so the translator has to live as long as it is
    // installed; as a member it does.
    PseudoTranslator pseudo;
};

// Installed below a catalogue, it hears every text the catalogue above it did not answer.
class UnansweredTexts : public QTranslator
{
public:
    // A QTranslator that has loaded nothing counts as empty, and installTranslator reports failure
    // for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        // lupdate leaves out blanks, which have nothing to translate.
        if (!QString::fromUtf8(sourceText).trimmed().isEmpty())
            heard << QStringLiteral("%1: %2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
        // A null string means "no answer", and Qt goes on to the next translator and at last to
        // the source text. Listening therefore does not change what the window shows.
        return {};
    }
    // Mutable because translate() is const. A text asked for twice stands here twice.
    mutable QStringList heard;
};

// One message of a translation file. A plain message has one entry in forms, a numerus message one
// for each form the file gives.
struct CatalogueEntry
{
    QString context;
    QString source;
    bool numerus = false;
    QString translationType; // empty for a finished translation
    QStringList forms;       // the translation, or each numerus form
};

// Reads a Qt translation source file into a flat list. The error text is written only on failure,
// so the caller passes an empty string and checks it afterwards. If the XML breaks off midway, the
// entries read so far come back together with the error.
QList<CatalogueEntry> readCatalogue(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<CatalogueEntry> entries;
    QString context;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement()) {
        // readNextStartElement goes down into the element it has just returned, so going on after
        // the root visits its children. Other elements must be skipped whole, or their children
        // would be taken for contexts.
        if (xml.name() == u"TS")
            continue;
        if (xml.name() != u"context") {
            xml.skipCurrentElement();
            continue;
        }
        // Ends at the closing tag of the context, after which the outer loop finds the next one.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"name") {
                // The name stands before the messages in a context, so each message below takes
                // the name read last.
                context = xml.readElementText();
            } else if (xml.name() == u"message") {
                CatalogueEntry entry{context, {}, xml.attributes().value(QLatin1String("numerus")) == u"yes", {}, {}};
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"source") {
                        entry.source = xml.readElementText();
                    } else if (xml.name() == u"translation") {
                        // A finished translation has no type attribute, which gives an empty
                        // string here; an unfinished one is marked "unfinished".
                        entry.translationType = xml.attributes().value(QLatin1String("type")).toString();
                        if (entry.numerus) {
                            // The translation of a numerus message holds child elements, one for
                            // each form, instead of text.
                            while (xml.readNextStartElement())
                                entry.forms << xml.readElementText();
                        } else {
                            entry.forms << xml.readElementText();
                        }
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                entries << entry;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

// Gives the distinct placeholders of a text, sorted, so that a translation may reorder or repeat
// them. "%2 of %L1, %2" gives the captures 2, 1, 2, of which 2 and 1 are kept and sorted to 1, 2.
// The L is not captured, so %L1 and %1 count as the same.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?([1-9]|n)"));
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        if (!found.contains(match.captured(1)))
            found << match.captured(1);
    found.sort();
    return found;
}

// Runs a check once with each tab page in front, since a control on a hidden page is not shown and
// has no settled place. It leaves the last page current.
QStringList faultsOnEveryPage(QWidget *window, QStringList (*check)(QWidget *))
{
    QStringList faults;
    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // Lets the layout of the page just brought forward settle before it is measured.
        QCoreApplication::processEvents();
        faults << check(window);
    }
    // Controls outside the tabs are seen again with each page and would report the same fault each
    // time.
    faults.removeDuplicates();
    return faults;
}

} // namespace

// Needed to carry the two types through data columns and QFETCH; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(CatalogueEntry)

class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void catalogue_translatesEveryTextWhole_data();
    void catalogue_translatesEveryTextWhole();
    void catalogues_loadByLocale_data();
    void catalogues_loadByLocale();
    void german_showsGermanCaptionsCountsAndQtTexts();
    void german_catalogueAnswersEveryTextTheWindowAsksFor();
    void english_keepsItsTextsWithoutACatalogue();
    void pseudo_reachesEveryTextShown();
    void layout_keepsControlsApartWholeAndOnScreen_data();
    void layout_keepsControlsApartWholeAndOnScreen();
    void reverse_mirrorsTheWindow();

private:
    std::unique_ptr<WebInterfaces> web;
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
};

void TestLanguages::cleanup()
{
    window.reset();
    simulator.reset();
    web.reset();
    // The direction belongs to the application, so without this the window of the next test would
    // be mirrored too.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void TestLanguages::catalogue_translatesEveryTextWhole_data()
{
    QTest::addColumn<CatalogueEntry>("entry");
    QString error;
    const QList<CatalogueEntry> entries = readCatalogue(QStringLiteral(KORVEL_GERMAN_CATALOGUE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // An empty list would make no rows, and nothing would be checked.
    QVERIFY(!entries.isEmpty());
    for (const CatalogueEntry &entry : entries)
        QTest::newRow(qPrintable(entry.context + u' ' + entry.source.left(60))) << entry;
}

// Every text the window asks for has a German answer that says all the source says: the same placeholders,
// and for a count both German forms.
void TestLanguages::catalogue_translatesEveryTextWhole()
{
    QFETCH(CatalogueEntry, entry);
    // Fails for any message the file marks as not finished, and names the mark.
    QVERIFY2(entry.translationType.isEmpty(),
             qPrintable(QStringLiteral("the translation is ") + entry.translationType));
    // German has two numerus forms, singular and plural.
    QCOMPARE(entry.forms.size(), entry.numerus ? 2 : 1);
    for (const QString &form : entry.forms) {
        QVERIFY(!form.trimmed().isEmpty());
        QCOMPARE(placeholders(form), placeholders(entry.source));
        // Line breaks shape the text shown, so a translation has to keep their number.
        QCOMPARE(form.count(u'\n'), entry.source.count(u'\n'));
    }
}

void TestLanguages::catalogues_loadByLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("qt");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << true << true;
    // Austria and Switzerland have to end up with the German catalogues as well.
    QTest::newRow("de_AT") << QLocale(QLocale::German, QLocale::Austria) << true << true;
    QTest::newRow("de_CH") << QLocale(QLocale::German, QLocale::Switzerland) << true << true;
    // English is the window's own; Qt has no English catalogue either.
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << false << false;
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << false << false;
    // A language without a catalogue of the window's still has Qt's own.
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << false << true;
}

void TestLanguages::catalogues_loadByLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, window);
    QFETCH(bool, qt);
    // Made directly, not through Speaking, so the default locale stays as it is and the result
    // rests on the argument alone.
    const WindowLanguage language(locale);
    QCOMPARE(language.windowTranslated(), window);
    QCOMPARE(language.qtTranslated(), qt);
    // Asks the application as well as the object: translate() hands back the source text unless an
    // installed translator answers, so a catalogue that was loaded but not installed would fail
    // here.
    QCOMPARE(QCoreApplication::translate("TMain_Dlg", "&Search") != QLatin1String("&Search"), window);
}

void TestLanguages::german_showsGermanCaptionsCountsAndQtTexts()
{
    const Speaking german(Language::German);
    QVERIFY(german.windowLanguage()->windowTranslated());
    QVERIFY2(german.windowLanguage()->qtTranslated(), "Qt's German catalogue (qt6-translations-l10n) is missing");
    selectWebDevice(web, simulator, window);
    // A failed check inside a helper returns from the helper only. Without this the test would go
    // on with a window that may not be there.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(window->findChild<QPushButton *>("Search_BTN")->text(), QStringLiteral("&Suchen"));
    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    QCOMPARE(pages->tabText(0), QStringLiteral("&Informationen"));
    QCOMPARE(pages->tabText(1), QStringLiteral("IP-&Konfiguration"));
    QCOMPARE(window->findChild<QLabel *>("Label10")->text(), QStringLiteral("Gerätename"));
    QCOMPARE(window->findChild<QPushButton *>("IPv4Save_BTN")->text(), QStringLiteral("Spei&chern"));
    QCOMPARE(window->findChild<QLabel *>("IPv4Status_ST")->text(), QStringLiteral("Webzugriff über IPv4 möglich"));
    QCOMPARE(window->findChild<QLabel *>("IPv6Status_ST")->text(),
             QStringLiteral("IPv6 nicht verfügbar oder ungültig konfiguriert"));
    QCOMPARE(window->findChild<QLabel *>("IPv4DHCP_ST")->text(), QStringLiteral("NEIN"));
    // Polled for up to 3 s, since the search may still be running when the captions above are
    // already right.
    QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QLabel *>("SearchStatus_ST")->text(), QStringLiteral("1 Gerät"), 3000);

    // Both English source texts of a count lead to German's two forms.
    SearchStatus status;
    status.answerTimeOver = true;
    // shownDevices is left unset here, so the text gives the one count without "von".
    for (const auto &[listed, text] : {std::pair{qsizetype(1), "1 Gerät"}, std::pair{qsizetype(3), "3 Geräte"}}) {
        status.listedDevices = listed;
        QCOMPARE(Wording::searchStatus(status), QString::fromUtf8(text));
    }
    // listedDevices is still 3 from the last round of the loop, hence "1 von 3".
    status.shownDevices = 1;
    QCOMPARE(Wording::searchStatus(status), QStringLiteral("1 von 3 Geräten"));
    QCOMPARE(Wording::addressCoverage(AddressCoverage{1, 1}), QStringLiteral("1 von 1 Adresse geprüft"));
    QCOMPARE(Wording::listed({"eth0", "eth1", "wlan0"}), QStringLiteral("eth0, eth1 und wlan0"));
    // Save asks about a mask that cuts the device off, as korvelctl set refuses it.
    QCOMPARE(Wording::askReason(
                 cut(CutOff::Field::SubnetMask, "255.255.255.255", CutOff::Fault::SingleHost, "10.77.0.5", 32)),
             QStringLiteral("Die Subnetzmaske 255.255.255.255 lässt das Gerät in seinem Subnetz 10.77.0.5/32 allein; "
                            "das Gerät wäre damit nicht mehr im Netzwerk erreichbar."));

    // Qt's own texts: the buttons of the window's message boxes.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// A text added to the window without running lupdate is missing from the catalogue, and shows in English.
void TestLanguages::german_catalogueAnswersEveryTextTheWindowAsksFor()
{
    UnansweredTexts unanswered;
    // Qt asks the translator installed last first. Put in before the catalogues, this one hears
    // just what they left unanswered.
    QCoreApplication::installTranslator(&unanswered);
    {
        const Speaking german(Language::German);
        selectWebDevice(web, simulator, window);
        // Asks for the tooltip too, so that its texts are among those checked.
        WindowControls::toolTipAt(window->findChild<QListWidget *>("Devices_LV"), 0);
        // The window has to go before the catalogue does: a text it asked for afterwards would
        // reach the listener and count as missing.
        window.reset();
    }
    QCoreApplication::removeTranslator(&unanswered);
    if (QTest::currentTestFailed())
        return;
    // Qt's own texts can be heard as well; only the contexts TMain_Dlg and Wording belong to the
    // window's catalogue.
    QStringList ours;
    for (const QString &text : std::as_const(unanswered.heard))
        if (text.startsWith(QLatin1String("TMain_Dlg:")) || text.startsWith(QLatin1String("Wording:")))
            ours << text;
    ours.removeDuplicates();
    QVERIFY2(ours.isEmpty(), qPrintable(QStringLiteral("not in the catalogue: ") + ours.join(QStringLiteral("; "))));
}

// Without a catalogue the window reads as it always has, singular and plural alike.
void TestLanguages::english_keepsItsTextsWithoutACatalogue()
{
    const Speaking english(Language::English);
    SearchStatus status;
    status.answerTimeOver = true;
    status.listedDevices = 1;
    QCOMPARE(Wording::searchStatus(status), QStringLiteral("1 device"));
    status.listedDevices = 3;
    QCOMPARE(Wording::searchStatus(status), QStringLiteral("3 devices"));
    QCOMPARE(Wording::addressCoverage(AddressCoverage{1, 1}), QStringLiteral("1 of 1 address tried"));
}

// A text the window shows without tr() would stay unaccented under the pseudo-translation. Device data (names,
// addresses, links) is not the window's text and stays as the device sent it.
void TestLanguages::pseudo_reachesEveryTextShown()
{
    const Speaking pseudo(Language::Pseudo);
    selectWebDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;

    // Controls left out below because they show device data. Leaving one out skips its tooltip and
    // accessible name as well.
    const QStringList deviceData = {"Serial_ST",      "Name_ST",        "IPv4Address_ST",    "IPv4SubnetMask_ST",
                                    "IPv4Gateway_ST", "IPv4WebLink_ST", "IPv6Address1_ST",   "IPv6Address2_ST",
                                    "IPv6WebLink_ST", "IPv4Address_ED", "IPv4SubnetMask_ED", "IPv4Gateway_ED"};
    QStringList plain;
    // Collects instead of failing at once, so that one run names all the texts it finds. An empty
    // text is no fault; any other has to hold the padding the pseudo-translation adds.
    const auto look = [&](const QString &where, const QString &text) {
        if (!text.isEmpty() && !text.contains(PseudoTranslator::Padding))
            plain << where + QStringLiteral(": ") + text;
    };
    // Finds children at any depth, on hidden pages too, so no page has to be brought forward.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Unnamed widgets and those named "qt_..." are skipped; the prefix is what Qt gives its
        // own inner widgets.
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || deviceData.contains(name))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            look(name, label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            look(name, button->text());
        if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            look(name + QStringLiteral(" placeholder"), edit->placeholderText());
        look(name + QStringLiteral(" tooltip"), control->toolTip());
        look(name + QStringLiteral(" accessible name"), control->accessibleName());
    }
    for (const QAction *action : window->findChildren<QAction *>())
        if (!action->isSeparator())
            look(action->objectName(), action->text());
    // Tab captions are not the text of a named child, so they are asked for by page.
    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    for (int page = 0; page < pages->count(); ++page)
        look(QStringLiteral("tab ") + QString::number(page), pages->tabText(page));

    // The entry's tooltip: every line but the device's name is the window's.
    auto *list = window->findChild<QListWidget *>("Devices_LV");
    const QStringList toolTip = WindowControls::toolTipAt(list, 0).split(u'\n');
    // With just one line the loop below would look at nothing and still pass.
    QVERIFY(toolTip.size() > 1);
    for (const QString &line : toolTip.mid(1))
        look(QStringLiteral("entry tooltip"), line);
    QVERIFY2(plain.isEmpty(), qPrintable(QStringLiteral("shown without tr(): ") + plain.join(QStringLiteral("; "))));
}

void TestLanguages::layout_keepsControlsApartWholeAndOnScreen_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QSize>("size"); // invalid: the window's design size
    const std::pair<const char *, Language> languages[] = {
        {"English", Language::English}, {"German", Language::German}, {"pseudo", Language::Pseudo}};
    // Three languages by two sizes make six rows.
    for (const auto &[name, language] : languages) {
        QTest::addRow("%s, 1024x768", name) << language << SmallScreen;
        QTest::addRow("%s, design size", name) << language << QSize();
    }
}

// The language rows of the window's layout checks: nothing overlaps, nothing is cut, and the window keeps the
// size it is given.
void TestLanguages::layout_keepsControlsApartWholeAndOnScreen()
{
    QFETCH(Language, language);
    QFETCH(QSize, size);
    const Speaking speaking(language);
    selectWebDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    // QSize() is -1 by -1 and so invalid; the window's own size then takes its place, and the
    // misfits check has a real size to compare with.
    if (!size.isValid())
        size = window->size();
    window->resize(size);
    QCoreApplication::processEvents();

    const QStringList overlapping = faultsOnEveryPage(window.get(), &overlaps);
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral("; "))));
    const QStringList cut = faultsOnEveryPage(window.get(), &cuts);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    const QStringList offScreen = misfits(window.get(), size);
    QVERIFY2(offScreen.isEmpty(), qPrintable(offScreen.join(QStringLiteral("; "))));
}

// -reverse: the list stands on the right, every control where a mirror puts it, and texts align right.
void TestLanguages::reverse_mirrorsTheWindow()
{
    // Keeps the name, not a pointer, because the first window is gone when the places are
    // compared.
    struct Placed
    {
        int page;
        QString name;
        QRect rect;
    };
    QList<Placed> leftToRight;
    selectWebDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    // The second window gets this same size, since a mirrored place can only be worked out for an
    // equal width.
    const QSize size = window->size();
    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QWidget *control : shownControls(window.get()))
            leftToRight.append({page, control->objectName(), inWindow(control)});
    }
    // Called by hand to take down the first window and its simulator before the second is built.
    // It also sets the direction to left-to-right, so it has to come before the next step.
    cleanup();

    QApplication::setLayoutDirection(Qt::RightToLeft);
    selectWebDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    window->resize(size);
    QCoreApplication::processEvents();
    // Compares the list's left edge with the right edge of the pages: the list must stand wholly
    // to their right, not just further over.
    QVERIFY(inWindow(window->findChild<QWidget *>("Devices_LV")).left()
            > inWindow(window->findChild<QWidget *>("PageControl1")).right());

    QStringList unaligned;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // visualAlignment turns the stored alignment into the one seen: AlignLeft becomes
        // AlignRight in a right-to-left label, unless AlignAbsolute is set. Centred labels pass as
        // well.
        const Qt::Alignment shown = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (!label->objectName().startsWith(QLatin1String("qt_")) && !(shown & (Qt::AlignRight | Qt::AlignHCenter)))
            unaligned << label->objectName();
    }
    QVERIFY2(unaligned.isEmpty(), qPrintable(QStringLiteral("aligned left: ") + unaligned.join(QStringLiteral(", "))));

    // Fetched again, since the earlier pointer led into the window that cleanup destroyed.
    pages = window->findChild<QTabWidget *>("PageControl1");
    QStringList unmirrored;
    for (const Placed &placed : leftToRight) {
        pages->setCurrentIndex(placed.page);
        QCoreApplication::processEvents();
        const QRect after = inWindow(window->findChild<QWidget *>(placed.name));
        // QRect::right() is left + width - 1, hence the -1. In a window 800 wide, a control at 10
        // with width 100 has right 109, so its mirrored left is 800 - 1 - 109 = 690; it then ends
        // at 789, again 10 pixels from the edge.
        const int mirroredLeft = size.width() - 1 - placed.rect.right();
        // Up to 4 pixels of difference pass in either direction. Only the left and top edges are
        // compared, not the size.
        if (std::abs(after.left() - mirroredLeft) > 4 || std::abs(after.top() - placed.rect.top()) > 4)
            unmirrored
                << QStringLiteral("%1 at x %2, mirrored at %3").arg(placed.name).arg(after.left()).arg(mirroredLeft);
    }
    // A control outside the tabs was recorded once for each page and would be named as often.
    unmirrored.removeDuplicates();
    QVERIFY2(unmirrored.isEmpty(), qPrintable(unmirrored.join(QStringLiteral("; "))));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
