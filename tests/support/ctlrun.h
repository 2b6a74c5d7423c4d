#pragma once

#include "commandline.h"
#include "devicecommands.h"
#include "loopbackroute.h"
#include "shortdevicetimings.h"

#include <QBuffer>

// korvelctl in this process, on the links it is handed: what it printed and its status. Header-only, since
// only the tests that link korvel_ctl include it.
struct CtlRun
{
    int status;
    QByteArray output;
    QByteArray errors;
};

// One program for several commands, so that a test can change the links between two of them. The changes it sends
// are recorded in the journal at journalPath, a temporary file of the test's; with none, nowhere.
class CtlProgram
{
public:
    explicit CtlProgram(LinkSource links, quint16 webPort = 80, AddressRoute webRoute = LoopbackRoute::target,
                        const DeviceTimings &timings = ShortDeviceTimings, QueueLimits receiving = {},
                        const QString &journalPath = {})
        : commands(std::move(links), output, errors, timings, webPort, std::move(webRoute), receiving, journalPath)
    {
        output.open(QIODevice::WriteOnly);
        errors.open(QIODevice::WriteOnly);
    }
    Q_DISABLE_COPY_MOVE(CtlProgram)

    // What this command printed.
    CtlRun run(const QStringList &arguments)
    {
        const auto invocation = readCommandLine(arguments);
        // A refused command line runs nothing: what the program would print and its status.
        if (const EarlyExit *exit = std::get_if<EarlyExit>(&invocation))
            return {exit->status, exit->standardOutput, exit->standardError};
        const qint64 printed = output.data().size(), complained = errors.data().size();
        const int status = commands.run(std::get<Invocation>(invocation));
        return {status, output.data().mid(printed), errors.data().mid(complained)};
    }

private:
    QBuffer output;
    QBuffer errors;
    DeviceCommands commands;
};

inline CtlRun runKorvelctl(LinkSource links, const QStringList &arguments, quint16 webPort = 80,
                           AddressRoute webRoute = LoopbackRoute::target)
{
    return CtlProgram(std::move(links), webPort, std::move(webRoute)).run(arguments);
}

// On links that stay as they are.
inline CtlRun runKorvelctl(const DeviceLinks &links, const QStringList &arguments, quint16 webPort = 80,
                           AddressRoute webRoute = LoopbackRoute::target)
{
    return runKorvelctl([links] { return links; }, arguments, webPort, std::move(webRoute));
}
