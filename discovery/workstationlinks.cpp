#include "workstationlinks.h"

#include <QFile>
#include <QNetworkInterface>

DeviceLinks workstationLinks()
{
    QFile routeTable(QStringLiteral("/proc/net/route"));
    const QHash<QString, QHostAddress> gateways = routeTable.open(QIODevice::ReadOnly)
                                                      ? defaultGateways(routeTable.readAll())
                                                      : QHash<QString, QHostAddress>();
    QList<InterfaceDescription> interfaces;
    QList<QHostAddress> ownAddresses;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        InterfaceDescription description = describeInterface(networkInterface);
        description.link.gateway = gateways.value(description.link.name);
        interfaces.append(description);
        // Every interface's, whether it qualifies or not: the web probe must never reach this machine.
        for (const QNetworkAddressEntry &entry : networkInterface.addressEntries())
            ownAddresses.append(entry.ip());
    }
    DeviceLinks links{DeviceProtocol::broadcastDestination(), qualifyingInterfaces(interfaces), ownAddresses};
    links.linksWithoutIPv4 = interfacesWithoutIPv4(interfaces);
    return links;
}
