#include "commandline.h"
#include "devicesimulator.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

namespace {

// Parents read these lines as they come, so each one goes out whole at once.
void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int fail(const QString &reason)
{
    std::fprintf(stderr, "korvel-sim: %s\n", qPrintable(reason));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvel-sim"));

    auto commandLine = readCommandLine(QCoreApplication::arguments());
    if (const auto *failure = std::get_if<QString>(&commandLine))
        return fail(*failure);
    auto &[listenAddress, listenPort, settings] = std::get<SimulatorCommandLine>(commandLine);

    // Installed before anything listens, so a parent that saw "ready" can always stop it cleanly.
    const TerminationSignals termination({SIGINT, SIGTERM});
    if (termination.wakeDescriptor() < 0)
        return fail(QStringLiteral("cannot watch the termination signals"));
    QSocketNotifier terminated(termination.wakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(&terminated, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    DeviceSimulator simulator(std::move(settings));
    QObject::connect(&simulator, &DeviceSimulator::logLine, &simulator, &writeLine);
    if (const auto failure = simulator.listen(listenAddress, listenPort))
        return fail(*failure);
    return QCoreApplication::exec();
}
