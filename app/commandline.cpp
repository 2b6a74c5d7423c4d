#include "commandline.h"

#include "applicationidentity.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

CommandLineExit refuse(const QString &reason)
{
    const QString text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n");
    return {2, {}, text.arg(ApplicationIdentity::WindowProgram, reason)};
}

// Qt's options as QGuiApplication and QApplication document them, with whether each takes a value; Qt
// has no call that lists them. The application object reads them from the arguments itself.
struct QtOption
{
    const char *name;
    bool takesValue;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"reverse", false},
    {"style", true},           {"stylesheet", true},
    {"widgetcount", false},    {"display", true},
    {"geometry", true},        {"session", true},
};

void addQtOptions(QCommandLineParser &parser)
{
    for (const QtOption &qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

std::variant<CommandLineExit, WindowStart> readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds Korvel devices on the local network and configures their IPv4 settings.\n"
                       "As soon as its window opens it broadcasts a search to 255.255.255.255, UDP port 8001,\n"
                       "out of every broadcast-capable IPv4 interface, and Save reconfigures real devices.\n"
                       "See korvel-admin(1) for everything it sends, and for Qt's own options\n"
                       "(-platform, -style, -reverse and others), which it takes too."));
    // Qt's own, as -platform, are words after one dash: -hv is no longer -h -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Qt's own --help-all would list Qt options that the help names only by the manual.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption resetWindow(
        QStringLiteral("reset-window"),
        QStringLiteral("Forget the window's size, place and divider position, and open it as at first."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(resetWindow);
    addQtOptions(parser);

    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1': the program takes no arguments.").arg(extra.first()));
    if (parser.isSet(help)) {
        // Without an application object Qt cannot name the program in the usage line.
        return CommandLineExit{
            0, parser.helpText().replace(QStringLiteral("<executable_name>"), ApplicationIdentity::WindowProgram), {}};
    }
    if (parser.isSet(version))
        return CommandLineExit{
            0, QStringLiteral("%1 %2\n").arg(ApplicationIdentity::WindowProgram, ApplicationIdentity::Version), {}};
    return WindowStart{parser.isSet(resetWindow)};
}

std::variant<int, WindowStart> handleCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::variant<CommandLineExit, WindowStart> read = readCommandLine(arguments);
    const CommandLineExit *exit = std::get_if<CommandLineExit>(&read);
    if (!exit)
        return std::get<WindowStart>(read);
    print(stdout, exit->standardOutput);
    print(stderr, exit->standardError);
    return exit->status;
}
