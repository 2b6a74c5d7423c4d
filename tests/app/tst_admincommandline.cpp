/*
 * Checks how readCommandLine() sorts the arguments of korvel-admin, without opening a window. Its
 * result is a variant: a WindowStart when the program should go on, or a CommandLineExit with the
 * status and the texts to print. Three of the tests are table-driven: Qt Test calls the function
 * whose name ends in _data first, then runs the test of the same name once per row. All command
 * lines pass through read(), which puts the program name in front.
 */
#include "commandline.h"

#include <QTest>

#include <variant>

// Qt Test finds the tests as private slots through the meta-object, and does not run a slot ending
// in _data as a test of its own. Because the class is declared in a source file, the .moc file has
// to be included at the end.
class TestAdminCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void qtOptions_openTheWindow_data();
    void qtOptions_openTheWindow();
    void wrongArguments_areRefusedByName_data();
    void wrongArguments_areRefusedByName();
    void helpAndVersion_winOverQtOptions_data();
    void helpAndVersion_winOverQtOptions();
    void help_namesResetWindowAndQtsOptions();
};

namespace {

// Puts the program name first, as argv has it, so the rows hold only what a user would type after
// it.
std::variant<CommandLineExit, WindowStart> read(const QStringList &arguments)
{
    return readCommandLine(QStringList{QStringLiteral("korvel-admin")} + arguments);
}

} // namespace

// Command lines that must lead to a window. The second column is true only where --reset-window is
// given, so a Qt option mistaken for it would fail its row.
void TestAdminCommandLine::qtOptions_openTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("resetWindow");

    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("--reset-window") << QStringList{"--reset-window"} << true;
    // Those that take a value, with it as the next argument.
    for (const char *option : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                               "qwindowtitle", "qwindowicon", "style", "stylesheet", "display", "geometry", "session"})
        QTest::addRow("-%s value", option) << QStringList{QLatin1Char('-') + QLatin1String(option), "value"} << false;
    QTest::newRow("-reverse") << QStringList{"-reverse"} << false;
    QTest::newRow("-widgetcount") << QStringList{"-widgetcount"} << false;
    // -style and -stylesheet also take their value after an equals sign. That does not hold for
    // -platform, which the refusals below cover.
    QTest::newRow("-style=fusion") << QStringList{"-style=fusion"} << false;
    QTest::newRow("-stylesheet=a.qss") << QStringList{"-stylesheet=a.qss"} << false;
    // Qt reads a leading double dash as one.
    QTest::newRow("--platform offscreen") << QStringList{"--platform", "offscreen"} << false;
    // A value that looks like an option is still the value.
    QTest::newRow("-qwindowtitle -x") << QStringList{"-qwindowtitle", "-x"} << false;
    // On its own, -platform=x would be refused; here it is the window's title and must not be
    // looked at as an option.
    QTest::newRow("-qwindowtitle -platform=x") << QStringList{"-qwindowtitle", "-platform=x"} << false;
    QTest::newRow("-platform offscreen:fontconfig") << QStringList{"-platform", "offscreen:fontconfig"} << false;
    // The program's own option stands between Qt's, so it has to be found after a Qt option's
    // value and must not end the reading of those that follow.
    QTest::newRow("Qt's and ours") << QStringList{"-platform",      "offscreen", "-reverse",
                                                  "--reset-window", "-style",    "fusion"}
                                   << true;
    // Nothing follows the double dash, so there is no argument to refuse.
    QTest::newRow("after --") << QStringList{"-reverse", "--"} << false;
}

void TestAdminCommandLine::qtOptions_openTheWindow()
{
    // The names and types must match those given to addColumn(), or the fetch fails when the test
    // runs.
    QFETCH(QStringList, arguments);
    QFETCH(bool, resetWindow);
    const std::variant<CommandLineExit, WindowStart> outcome = read(arguments);
    // A refusal fails the row with its status and message, which tell more than the exception
    // std::get would throw below. QFAIL returns from the function.
    if (const CommandLineExit *exit = std::get_if<CommandLineExit>(&outcome))
        QFAIL(qPrintable(QString::number(exit->status) + QLatin1Char(' ') + exit->standardError));
    QCOMPARE(std::get<WindowStart>(outcome).resetWindow, resetWindow);
}

// The reason column holds only the middle of the message; the test adds the program name in front
// and the hint about --help after it.
void TestAdminCommandLine::wrongArguments_areRefusedByName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a misspelt option") << QStringList{"--serach"} << "Unknown option 'serach'.";
    // Once refused letter by letter, as short options run together.
    QTest::newRow("almost Qt's") << QStringList{"-platforms", "offscreen"} << "Unknown option 'platforms'.";
    QTest::newRow("a value missing") << QStringList{"-platform"} << "Missing value after '-platform'.";
    QTest::newRow("a value missing after ours")
        << QStringList{"--reset-window", "-style"} << "Missing value after '-style'.";
    QTest::newRow("a value where none is taken") << QStringList{"-reverse=yes"} << "Unexpected value after '-reverse'.";
    QTest::newRow("ours with a value") << QStringList{"--reset-window=yes"}
                                       << "Unexpected value after '--reset-window'.";
    // Qt reads these values only from the next argument: the window would open without them.
    QTest::newRow("-platform=offscreen")
        << QStringList{"-platform=offscreen"}
        << "Qt does not read the value of '-platform=offscreen': give it as the next argument, '-platform offscreen'.";
    // The advice spells the option with one dash although it was typed with two. The accepted
    // -style=fusion in front shows that the check goes on past a valid option.
    QTest::newRow("--qwindowtitle=Lab after -style=fusion")
        << QStringList{"-style=fusion", "--qwindowtitle=Lab"}
        << "Qt does not read the value of '--qwindowtitle=Lab': give it as the next argument, '-qwindowtitle Lab'.";
    QTest::newRow("an argument") << QStringList{"devices.txt"}
                                 << "unexpected argument 'devices.txt': the program takes no arguments.";
    // "fusion" is used up as the style's value, so the argument to name is devices.txt.
    QTest::newRow("an argument after a Qt option's value")
        << QStringList{"-style", "fusion", "devices.txt"}
        << "unexpected argument 'devices.txt': the program takes no arguments.";
    // -reverse takes no value, so the word after it counts as an argument, unlike the one after
    // -platform.
    QTest::newRow("an argument after a Qt option without one")
        << QStringList{"-reverse", "offscreen"} << "unexpected argument 'offscreen': the program takes no arguments.";
}

void TestAdminCommandLine::wrongArguments_areRefusedByName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const std::variant<CommandLineExit, WindowStart> outcome = read(arguments);
    // QVERIFY returns from the function when it fails, so std::get is reached only with the right
    // alternative.
    QVERIFY(std::holds_alternative<CommandLineExit>(outcome));
    const CommandLineExit &exit = std::get<CommandLineExit>(outcome);
    QCOMPARE(exit.status, 2);
    QCOMPARE(exit.standardOutput, QString());
    // Compared as a whole, with the hint and the final line break, so any change to the wording
    // has to be made here too.
    QCOMPARE(exit.standardError,
             QStringLiteral("korvel-admin: %1\nTry 'korvel-admin --help' for more information.\n").arg(reason));
}

// Help or version must win wherever it stands: alone, after a Qt option with its value, between
// two Qt options or after --reset-window.
void TestAdminCommandLine::helpAndVersion_winOverQtOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("--help") << QStringList{"--help"} << "Usage: korvel-admin [options]";
    QTest::newRow("-h") << QStringList{"-h"} << "Usage: korvel-admin [options]";
    QTest::newRow("-platform offscreen --help")
        << QStringList{"-platform", "offscreen", "--help"} << "Usage: korvel-admin [options]";
    // KORVEL_VERSION has to be a macro for a string literal, since the compiler joins it to the
    // literal before it.
    QTest::newRow("--version") << QStringList{"--version"} << "korvel-admin " KORVEL_VERSION;
    QTest::newRow("-v") << QStringList{"-v"} << "korvel-admin " KORVEL_VERSION;
    QTest::newRow("-style=fusion --version -reverse")
        << QStringList{"-style=fusion", "--version", "-reverse"} << "korvel-admin " KORVEL_VERSION;
    QTest::newRow("--reset-window --version")
        << QStringList{"--reset-window", "--version"} << "korvel-admin " KORVEL_VERSION;
}

void TestAdminCommandLine::helpAndVersion_winOverQtOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const std::variant<CommandLineExit, WindowStart> outcome = read(arguments);
    QVERIFY(std::holds_alternative<CommandLineExit>(outcome));
    const CommandLineExit &exit = std::get<CommandLineExit>(outcome);
    QCOMPARE(exit.status, 0);
    QCOMPARE(exit.standardError, QString());
    // section() with 0, 0 gives the text before the first line break. Comparing only that leaves
    // the rest of the help free to change.
    QCOMPARE(exit.standardOutput.section(QLatin1Char('\n'), 0, 0), firstLine);
}

void TestAdminCommandLine::help_namesResetWindowAndQtsOptions()
{
    const std::variant<CommandLineExit, WindowStart> outcome = read({"--help"});
    QVERIFY(std::holds_alternative<CommandLineExit>(outcome));
    const QString help = std::get<CommandLineExit>(outcome).standardOutput;
    // The line break, the indentation and the space after the name match the option's own entry in
    // the list, not a mention of it in running text.
    QVERIFY2(help.contains(QStringLiteral("\n  --reset-window ")), qPrintable(help));
    // Qt's are named in the description, not listed one by one as the program's own.
    QVERIFY2(help.contains(QStringLiteral("(-platform, -style, -reverse and others)")), qPrintable(help));
    // Two spaces in front would mean an entry in the option list. The mention in the description
    // has a bracket before the dash, so it does not match.
    QVERIFY2(!help.contains(QStringLiteral("  -platform")), qPrintable(help));
}

// Creates no application object, so the tests need no display; the arguments under test reach
// readCommandLine() as plain lists.
QTEST_APPLESS_MAIN(TestAdminCommandLine)
#include "tst_admincommandline.moc"
