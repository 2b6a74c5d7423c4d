#include "workstationlinks.h"

#include "routetable.h"

#include <QNetworkInterface>

DeviceLinks workstationLinks()
{
    const QHash<int, QHostAddress> gateways = defaultGateways(
        RouteTable().defaultRoutes().value_or(QList<DefaultRoute>()));
    QList<InterfaceDescription> interfaces;
    QList<QHostAddress> ownAddresses;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        InterfaceDescription description = describeInterface(networkInterface);
        description.link.gateway = gateways.value(description.link.index);
        interfaces.append(description);
        // Every interface's, whether it qualifies or not: the web probe must never reach this machine.
        for (const QNetworkAddressEntry &entry : networkInterface.addressEntries())
            ownAddresses.append(entry.ip());
    }
    DeviceLinks links{DeviceProtocol::broadcastDestination(), qualifyingInterfaces(interfaces), ownAddresses};
    links.linksWithoutIPv4 = interfacesWithoutIPv4(interfaces);
    return links;
}
