/*
 * Builds what tests take as a device's links on loopback: a lookup by name gives the interface,
 * which is joined to the port and the workstation's own addresses, then returned, deferred or
 * given a network.
 */
#include "loopbacklinks.h"

#include <QNetworkInterface>

LinkInterface loopbackInterface()
{
    const QString name = QStringLiteral("lo");
    const int index = QNetworkInterface::interfaceIndexFromName(name);
    if (index <= 0)
        qFatal("this machine has no loopback interface named lo");
    return {index, name};
}

DeviceLinks loopbackLinks(quint16 port)
{
    return {{QHostAddress(QHostAddress::LocalHost), port},
            {loopbackInterface()},
            {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}};
}

LinkSource loopbackLinkSource(quint16 port)
{
    // Only the port is captured; each call looks the interface up anew.
    return [port] { return loopbackLinks(port); };
}

DeviceLinks loopbackLinksWithNetwork(quint16 port)
{
    DeviceLinks links = loopbackLinks(port);
    links.interfaces.first().networks = {{QHostAddress(QHostAddress::LocalHost), 8}};
    return links;
}
