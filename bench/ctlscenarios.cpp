#include "devicecommands.h"
#include "loopbackroute.h"
#include "scenarios.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"

#include <QBuffer>
#include <QElapsedTimer>

namespace {

// One korvelctl command in this process, aimed at the simulator on loopback: how long it took, in ms.
double timeCommand(const SimulatorProcess &simulator, const QStringList &arguments, quint16 webPort, int status)
{
    const auto invocation = readCommandLine(arguments);
    if (!std::holds_alternative<Invocation>(invocation))
        throw BenchFailure(QStringLiteral("korvelctl refused %1").arg(arguments.join(u' ')));
    QBuffer output;
    QBuffer errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    DeviceCommands commands(simulator.network(webPort).links, output, errors, ProgramDeviceTimings, webPort,
                            LoopbackRoute::target);
    QElapsedTimer clock;
    clock.start();
    const int ended = commands.run(std::get<Invocation>(invocation));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (ended != status)
        throw BenchFailure(QStringLiteral("korvelctl %1 ended with %2, not %3: %4")
                               .arg(arguments.join(u' '))
                               .arg(ended)
                               .arg(status)
                               .arg(QString::fromUtf8(errors.data())));
    return ms;
}

} // namespace

void measureCtlWaits(Metrics &metrics, const QCommandLineParser &)
{
    WebInterfaces web;
    if (!web.openUnanswering(QStringLiteral("192.0.2.5")) || !web.openUnanswering(QStringLiteral("2001:db8::7")))
        throw BenchFailure(QStringLiteral("cannot open web ports that never answer"));
    SimulatorProcess simulator({"--device", "00a1b2,0,192.0.2.5,255.255.255.0,192.0.2.1,Bench device", "--ipv6",
                                "00a1b2=2001:db8::7", "--ignore-commands", "00a1b2"});

    metrics.set(QStringLiteral("show_unanswering_ms"),
                timeCommand(simulator, {"show", "00A1B2"}, web.port(), int(Success)));
    // The simulator ignores commands for this device, so NoConfirmation is the outcome expected
    // here.
    metrics.set(QStringLiteral("set_unconfirmed_ms"),
                timeCommand(simulator, {"set", "00A1B2", "--dhcp"}, web.port(), int(NoConfirmation)));
}
