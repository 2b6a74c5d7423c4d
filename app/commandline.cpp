#include "commandline.h"

#include "applicationidentity.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QStringView>

#include <cstdio>
#include <optional>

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

// Qt's options as QGuiApplication and QApplication document them: whether each takes a value, and
// whether Qt also reads it after '=' (-style=fusion; -platform=offscreen it ignores). Qt has no call
// that lists them. The application object reads them from the arguments itself.
enum class QtValue { None, Next, NextOrEquals };
struct QtOption
{
    const char *name;
    QtValue value;
};
constexpr QtOption QtOptions[] = {
    {"platform", QtValue::Next},        {"platformpluginpath", QtValue::Next},
    {"platformtheme", QtValue::Next},   {"plugin", QtValue::Next},
    {"qwindowgeometry", QtValue::Next}, {"qwindowtitle", QtValue::Next},
    {"qwindowicon", QtValue::Next},     {"reverse", QtValue::None},
    {"style", QtValue::NextOrEquals},   {"stylesheet", QtValue::NextOrEquals},
    {"widgetcount", QtValue::None},     {"display", QtValue::Next},
    {"geometry", QtValue::Next},        {"session", QtValue::Next},
};

const QtOption *qtOptionNamed(QStringView name)
{
    for (const QtOption &option : QtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

void addQtOptions(QCommandLineParser &parser)
{
    for (const QtOption &qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.value != QtValue::None)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// A value given after '=' to a Qt option that Qt reads only from the next argument: the window would open
// as if it had not been given. The parser accepts both forms, so this follows the arguments as Qt does.
std::optional<QString> valueQtWouldIgnore(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        const QStringView word = QStringView(argument).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        const QtOption *option = qtOptionNamed(equals < 0 ? word : word.left(equals));
        if (!option)
            continue;
        if (equals >= 0 && option->value == QtValue::Next)
            return QStringLiteral("Qt does not read the value of '%1': give it as the next argument, '-%2 %3'.")
                .arg(argument, QLatin1String(option->name), word.mid(equals + 1));
        if (equals < 0 && option->value != QtValue::None)
            ++i;
    }
    return std::nullopt;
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
    // No --help-all: Qt's would list its options among the program's own; the description names the manual.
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
    if (const std::optional<QString> ignored = valueQtWouldIgnore(arguments))
        return refuse(*ignored);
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
