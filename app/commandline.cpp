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

} // namespace

std::optional<CommandLineExit> exitBeforeWindow(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds Korvel devices on the local network and configures their IPv4 settings.\n"
                       "As soon as its window opens it broadcasts a search to 255.255.255.255, UDP port 8001,\n"
                       "out of every broadcast-capable IPv4 interface, and Save reconfigures real devices.\n"
                       "See korvel-admin(1) for everything it sends."));
    // Qt's own --help-all would list Qt options that are refused here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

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
    return std::nullopt;
}

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<CommandLineExit> exit = exitBeforeWindow(arguments);
    if (!exit)
        return std::nullopt;
    print(stdout, exit->standardOutput);
    print(stderr, exit->standardError);
    return exit->status;
}
