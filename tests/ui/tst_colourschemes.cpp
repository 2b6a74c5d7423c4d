#include "designplaces.h"
#include "legiblecolours.h"
#include "main_dlg.h"
#include "screenpixels.h"
#include "selecteddevice.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
#include "windowcontrols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>

// The window under every colour scheme qt6ct ships, with qt6ct as the
// platform theme, as a desktop that uses it starts the program. A platform
// theme is read once, when the application starts: each scheme and font size
// runs this program again with the theme's configuration, and that run checks
// the window it shows.

using namespace LegibleColours;
using namespace ScreenPixels;
using namespace WindowControls;

namespace {

const QString SchemeFolder = QStringLiteral("/usr/share/qt6ct/colors");
const char *const ThemedRun = "KORVEL_THEMED_RUN";
const char *const ThemedWindowColour = "KORVEL_THEMED_WINDOW_COLOUR";
const char *const ThemedPoints = "KORVEL_THEMED_POINTS";

QString themePlugin()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqt6ct.so");
}

// The configuration qt6ct's own dialog writes for a scheme, the Fusion style and a general font.
bool writeQt6ctConfiguration(const QString &configHome, const QString &scheme, int points)
{
    if (!QDir().mkpath(configHome + "/qt6ct"))
        return false;
    QSettings settings(configHome + "/qt6ct/qt6ct.conf", QSettings::IniFormat);
    settings.setValue("Appearance/color_scheme_path", scheme);
    settings.setValue("Appearance/custom_palette", true);
    settings.setValue("Appearance/style", "Fusion");
    settings.setValue("Fonts/general", QFont("DejaVu Sans", points).toString());
    settings.setValue("Fonts/fixed", QFont("DejaVu Sans Mono", points).toString());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The least room the window's layouts keep between a caption and the next column.
constexpr int LeastColumnSpacing = 5;

bool sameRow(const QRect &a, const QRect &b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

// Each row starts the program again under qt6ct and passes when that run passes.
class TestColourSchemes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void window_isLegibleAndSpacedUnderEveryScheme_data();
    void window_isLegibleAndSpacedUnderEveryScheme();
};

void TestColourSchemes::initTestCase()
{
    if (!QFile::exists(themePlugin()))
        QSKIP(qPrintable("qt6ct is not installed (no " + themePlugin() + "); apt-get install qt6ct"));
    if (QDir(SchemeFolder).entryList({"*.conf"}, QDir::Files).isEmpty())
        QSKIP(qPrintable("qt6ct is installed without colour schemes in " + SchemeFolder));
}

void TestColourSchemes::window_isLegibleAndSpacedUnderEveryScheme_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("points");

    for (const QFileInfo &scheme : QDir(SchemeFolder).entryInfoList({"*.conf"}, QDir::Files, QDir::Name))
        for (const int points : {8, 11, 14})
            QTest::addRow("%s, %d pt", qPrintable(scheme.baseName()), points) << scheme.filePath() << points;
}

void TestColourSchemes::window_isLegibleAndSpacedUnderEveryScheme()
{
    QFETCH(QString, scheme);
    QFETCH(int, points);

    const QTemporaryDir configHome;
    QVERIFY(configHome.isValid());
    QVERIFY(writeQt6ctConfiguration(configHome.path(), scheme, points));
    const QStringList colours =
        QSettings(scheme, QSettings::IniFormat).value("ColorScheme/active_colors").toStringList();
    QVERIFY2(colours.size() > QPalette::Window, qPrintable(scheme + " has no active colours"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_QPA_PLATFORMTHEME", "qt6ct");
    environment.insert("XDG_CONFIG_HOME", configHome.path());
    environment.remove("QT_STYLE_OVERRIDE");
    environment.remove("QT_SCALE_FACTOR");
    environment.insert("XDG_RUNTIME_DIR", configHome.path());
    environment.insert(ThemedRun, "1");
    environment.insert(ThemedWindowColour, colours.at(QPalette::Window).trimmed());
    environment.insert(ThemedPoints, QString::number(points));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), QStringList{});
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
    // Every check ran; none was skipped.
    QVERIFY2(output.contains(QRegularExpression("Totals: [1-9]\\d* passed, 0 failed, 0 skipped")), qPrintable(output));
}

// The run under one scheme and font.
class ThemedWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theme_isTheConfiguredOne();
    void texts_readOnWhatTheyStandOn_data();
    void texts_readOnWhatTheyStandOn();
    void captions_keepTheirDesignGap_data();
    void captions_keepTheirDesignGap();

private:
    std::unique_ptr<WebInterfaces> web;
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<TMain_Dlg> window;
};

void ThemedWindow::initTestCase()
{
    showSelectedDevice(web, simulator, window);
}

// Without this the checks below could pass on Qt's own palette and font.
void ThemedWindow::theme_isTheConfiguredOne()
{
    // qt6ct wraps the style it is told to use in a proxy of its own.
    const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
    QCOMPARE((proxy ? proxy->baseStyle() : QApplication::style())->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Window),
             QColor(qEnvironmentVariable(ThemedWindowColour)));
    QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QApplication::font().pointSize(), qEnvironmentVariableIntValue(ThemedPoints));
}

void ThemedWindow::texts_readOnWhatTheyStandOn_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("refusedEdit");
    QTest::newRow("Information") << 0 << false;
    QTest::newRow("IP Configuration, a refused address") << 1 << true;
}

// Every text of a page against the pixels the window shows under it: text at body size, bold or not (the verdicts
// among it), and what an edit holds at 4.5:1, only large text at 3:1.
void ThemedWindow::texts_readOnWhatTheyStandOn()
{
    QFETCH(int, page);
    QFETCH(bool, refusedEdit);

    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    pages->setCurrentIndex(page);
    QList<QWidget *> texts;
    auto *address = window->findChild<QLineEdit *>("IPv4Address_ED");
    auto *suggestion = window->findChild<QLabel *>("IPv4Suggestion_ST");
    const QString accepted = address->text();
    const auto restore = qScopeGuard([&] {
        if (refusedEdit) {
            address->setText(accepted);
            suggestion->clear();
        }
    });
    if (refusedEdit) {
        address->setText("10.77.0");
        QCOMPARE(address->palette().color(QPalette::Base), RefusedBackground);
        texts << address;
        // The line Suggest fills, as it reads once filled.
        suggestion->setText("Filled in 10.77.0.253/24 with gateway 10.77.0.254");
        // It wraps in its column: once the layout has given it the rows it needs, the whole note shows.
        QTRY_VERIFY(suggestion->heightForWidth(suggestion->width()) <= suggestion->height());
    }
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    for (QLabel *label : pages->widget(page)->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label;
    // Captions, headings, values, both verdicts and the link; the captions, notes and the edit.
    QVERIFY(texts.size() >= (page == 0 ? 20 : 8));
    checkLegible(shot, window.get(), texts);
    if (QTest::currentTestFailed() || page != 0)
        return;
    checkSelectionAndPlaceholder(shot, window.get(), window->findChild<QListWidget *>("Devices_LV"),
                                 window->findChild<QLineEdit *>("Filter_ED"));
    if (QTest::currentTestFailed())
        return;

    // The verdicts keep the design's hues, moved only as far as the background needs.
    for (const auto &[name, wanted] : {std::pair{"IPv4Status_ST", Green}, std::pair{"IPv6Status_ST", Red}}) {
        auto *verdict = window->findChild<QLabel *>(name);
        const QColor shown = verdict->palette().color(QPalette::WindowText);
        const QColor background = backgroundIn(shot, inImage(verdict, window.get(), ratio));
        QCOMPARE(shown.toHsl().hslHue(), wanted.toHsl().hslHue());
        if (shown != wanted)
            QCOMPARE(shown, legibleOn(wanted, background, requiredContrast(verdict->font())));
    }
}

void ThemedWindow::captions_keepTheirDesignGap_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Information") << 0;
    QTest::newRow("IP Configuration") << 1;
}

// A caption and the next column on its row stand at least as far apart as
// the design sets them, or the layouts' spacing, however much the font grew.
void ThemedWindow::captions_keepTheirDesignGap()
{
    QFETCH(int, page);

    auto *pages = window->findChild<QTabWidget *>("PageControl1");
    pages->setCurrentIndex(page);
    QCoreApplication::processEvents();
    const QHash<QString, QRect> &design = DesignPlaces::onPages();
    QWidget *sheet = pages->widget(page);
    QList<QWidget *> controls;
    for (QWidget *child : sheet->findChildren<QWidget *>())
        if (design.contains(child->objectName()))
            controls << child;
    const auto placed = [sheet](const QWidget *control) {
        return QRect(control->mapTo(sheet, QPoint(0, 0)), control->size());
    };
    int pairs = 0;
    for (QWidget *caption : controls) {
        if (!qobject_cast<QLabel *>(caption) || ValueLabels.contains(caption->objectName()))
            continue;
        const QRect captionDesign = design.value(caption->objectName());
        QWidget *next = nullptr;
        for (QWidget *other : controls) {
            const QRect otherDesign = design.value(other->objectName());
            if (other != caption && sameRow(otherDesign, captionDesign) && otherDesign.left() > captionDesign.right()
                && (!next || otherDesign.left() < design.value(next->objectName()).left()))
                next = other;
        }
        if (!next)
            continue;
        // Where the font grew, the captions' column grows instead of pushing the next column away: the
        // layouts keep at least their spacing between the two.
        const int designGap = std::min(design.value(next->objectName()).left() - captionDesign.right() - 1,
                                       LeastColumnSpacing);
        const int gap = placed(next).x() - placed(caption).right() - 1;
        QVERIFY2(gap >= designGap, qPrintable(QStringLiteral("%1 and %2 stand %3 px apart, the design sets %4")
                                                  .arg(caption->objectName(), next->objectName())
                                                  .arg(gap)
                                                  .arg(designGap)));
        ++pairs;
    }
    QVERIFY(pairs >= 2);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(ThemedRun)) {
        QApplication application(argc, argv);
        ThemedWindow run;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&run, argc, argv);
    }
    QCoreApplication application(argc, argv);
    TestColourSchemes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colourschemes.moc"
