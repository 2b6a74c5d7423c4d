#include "changejournal.h"
#include "commandline.h"
#include "devicecommands.h"
#include "programoutput.h"
#include "workstationlinks.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A reader that has gone makes the next write fail with EPIPE, reported like any failed write,
    // instead of ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);

    // Unbuffered: each write reaches the system at once, and a failure comes back with its reason.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    QFile output, errors;
    if (!output.open(STDOUT_FILENO, mode, QFileDevice::AutoCloseHandle)
        || !errors.open(STDERR_FILENO, mode, QFileDevice::AutoCloseHandle))
        return WriteFailed;

    const auto invocation = readCommandLine(QCoreApplication::arguments().mid(1));
    int status;
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&invocation)) {
        ProgramOutput written(output, errors);
        written.print(exit->standardOutput);
        written.printError(exit->standardError);
        status = written.finish(exit->status);
    } else {
        DeviceCommands commands(&workstationLinks, output, errors, ProgramDeviceTimings, 80, {}, {},
                                userChangeJournalPath());
        status = commands.run(std::get<Invocation>(invocation));
    }
    return ProgramOutput(output, errors).close(status);
}
