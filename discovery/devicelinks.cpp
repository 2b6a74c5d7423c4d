#include "devicelinks.h"

#include <QNetworkInterface>

#include <algorithm>

QList<LinkInterface> qualifyingInterfaces(const QList<InterfaceDescription> &interfaces)
{
    QList<LinkInterface> qualifying;
    for (const InterfaceDescription &candidate : interfaces) {
        if (candidate.up && candidate.running && candidate.canBroadcast && !candidate.loopback && candidate.holdsIPv4)
            qualifying.append(candidate.link);
    }
    return qualifying;
}

InterfaceDescription describeInterface(const QNetworkInterface &networkInterface)
{
    const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    return {{networkInterface.index(), networkInterface.name()},
            flags.testFlag(QNetworkInterface::IsUp),
            flags.testFlag(QNetworkInterface::IsRunning),
            flags.testFlag(QNetworkInterface::CanBroadcast),
            flags.testFlag(QNetworkInterface::IsLoopBack),
            std::any_of(entries.begin(), entries.end(), [](const QNetworkAddressEntry &entry) {
                return entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
            })};
}
