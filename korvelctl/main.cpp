/*
 * Parses the arguments, then either prints the texts of an early exit and returns its status, or
 * runs the command on the workstation's links and standard streams.
 */
#include "commandline.h"
#include "devicecommands.h"
#include "workstationlinks.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // arguments() needs the application object to exist; mid(1) drops the program name.
    const auto invocation = readCommandLine(QCoreApplication::arguments().mid(1));
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&invocation)) {
        std::fwrite(exit->standardOutput.constData(), 1, size_t(exit->standardOutput.size()), stdout);
        std::fwrite(exit->standardError.constData(), 1, size_t(exit->standardError.size()), stderr);
        return exit->status;
    }

    QFile output, errors;
    if (!output.open(stdout, QIODevice::WriteOnly) || !errors.open(stderr, QIODevice::WriteOnly))
        return SendRefused;
    // Declared after the two files because it refers to them and must be destroyed first.
    DeviceCommands commands(&workstationLinks, output, errors);
    return commands.run(std::get<Invocation>(invocation));
}
