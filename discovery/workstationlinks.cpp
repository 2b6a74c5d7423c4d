#include "workstationlinks.h"

#include <QNetworkInterface>

DeviceLinks workstationLinks()
{
    QList<InterfaceDescription> interfaces;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces())
        interfaces.append(describeInterface(networkInterface));
    return {DeviceProtocol::broadcastDestination(), qualifyingInterfaces(interfaces)};
}
