#pragma once

#include "devicenetwork.h"

#include <QNetworkInterface>
#include <QtGlobal>

// Device traffic kept on this machine: to a loopback port, out of the
// loopback interface alone. Tests never hand in the machine's other interfaces.
inline LinkInterface loopbackInterface()
{
    const QString name = QStringLiteral("lo");
    const int index = QNetworkInterface::interfaceIndexFromName(name);
    if (index <= 0)
        qFatal("this machine has no loopback interface named lo");
    return {index, name};
}

inline DeviceLinks loopbackLinks(quint16 port)
{
    return {{QHostAddress(QHostAddress::LocalHost), port}, {loopbackInterface()}};
}

inline LinkSource loopbackLinkSource(quint16 port)
{
    return [port] { return loopbackLinks(port); };
}
