#include "commandline.h"
#include "devicecommands.h"
#include "devicelinks.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>

#include <cstdio>

namespace {

// The one place korvelctl names the machine's real network: the limited broadcast address and the
// device port, out of every interface that can reach devices.
DeviceLinks workstationLinks()
{
    QList<InterfaceDescription> interfaces;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces())
        interfaces.append(describeInterface(networkInterface));
    return {DeviceProtocol::broadcastDestination(), qualifyingInterfaces(interfaces)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto invocation = readCommandLine(QCoreApplication::arguments().mid(1));
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&invocation)) {
        std::fwrite(exit->standardOutput.constData(), 1, size_t(exit->standardOutput.size()), stdout);
        std::fwrite(exit->standardError.constData(), 1, size_t(exit->standardError.size()), stderr);
        return exit->status;
    }

    QFile output, errors;
    if (!output.open(stdout, QIODevice::WriteOnly) || !errors.open(stderr, QIODevice::WriteOnly))
        return SendRefused;
    DeviceCommands commands(workstationLinks(), output, errors);
    return commands.run(std::get<Invocation>(invocation));
}
