/*
 * Takes a snapshot of the system's interfaces, gives each its default gateway by name, and joins
 * those that qualify with the broadcast destination. Later network changes show only in a new
 * call.
 */
#include "workstationlinks.h"

#include <QFile>
#include <QNetworkInterface>

DeviceLinks workstationLinks()
{
    QFile routeTable(QStringLiteral("/proc/net/route"));
    // An unreadable route table leaves the gateways null, and the interfaces are still considered.
    const QHash<QString, QHostAddress> gateways = routeTable.open(QIODevice::ReadOnly)
                                                      ? defaultGateways(routeTable.readAll())
                                                      : QHash<QString, QHostAddress>();
    QList<InterfaceDescription> interfaces;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        InterfaceDescription description = describeInterface(networkInterface);
        description.link.gateway = gateways.value(description.link.name);
        interfaces.append(description);
    }
    return {DeviceProtocol::broadcastDestination(), qualifyingInterfaces(interfaces)};
}
