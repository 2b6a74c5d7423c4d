#include "devicelinks.h"

#include <QNetworkInterface>
#include <QtEndian>

#include <algorithm>

const LinkInterface *findLink(const QList<LinkInterface> &interfaces, int index)
{
    for (const LinkInterface &link : interfaces) {
        if (link.index == index)
            return &link;
    }
    return nullptr;
}

LinkInterface linkOf(const QList<LinkInterface> &interfaces, int index)
{
    if (const LinkInterface *link = findLink(interfaces, index))
        return *link;
    return {index, index > 0 ? QString::number(index) : QString()};
}

bool isOwnAddress(const QList<QHostAddress> &ownAddresses, const QHostAddress &address)
{
    QHostAddress unscoped = address;
    unscoped.setScopeId({});
    return std::any_of(ownAddresses.cbegin(), ownAddresses.cend(), [&](QHostAddress own) {
        own.setScopeId({});
        return own.isEqual(unscoped, QHostAddress::ConvertV4MappedToIPv4);
    });
}

QList<LinkInterface> goneLinks(const QList<LinkInterface> &searched, const QList<LinkInterface> &now)
{
    QList<LinkInterface> gone;
    for (const LinkInterface &link : searched) {
        const LinkInterface *current = findLink(now, link.index);
        const bool lostAnAddress = current
                                   && std::any_of(link.networks.begin(), link.networks.end(), [&](const auto &network) {
                                          return std::none_of(current->networks.begin(), current->networks.end(),
                                                              [&](const InterfaceNetwork &held) {
                                                                  return held.address == network.address;
                                                              });
                                      });
        if (!current || lostAnAddress)
            gone.append(link);
    }
    return gone;
}

QList<LinkInterface> qualifyingInterfaces(const QList<InterfaceDescription> &interfaces)
{
    QList<LinkInterface> qualifying;
    for (const InterfaceDescription &candidate : interfaces) {
        if (candidate.up && candidate.running && candidate.canBroadcast && !candidate.loopback && candidate.holdsIPv4)
            qualifying.append(candidate.link);
    }
    return qualifying;
}

QStringList interfacesWithoutIPv4(const QList<InterfaceDescription> &interfaces)
{
    QStringList names;
    for (const InterfaceDescription &candidate : interfaces) {
        if (candidate.up && candidate.running && candidate.canBroadcast && !candidate.loopback && !candidate.holdsIPv4)
            names.append(candidate.link.name);
    }
    return names;
}

InterfaceDescription describeInterface(const QNetworkInterface &networkInterface)
{
    const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    QList<InterfaceNetwork> networks;
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            networks.append({entry.ip(), entry.prefixLength()});
    }
    return {{networkInterface.index(), networkInterface.name(), networks},
            flags.testFlag(QNetworkInterface::IsUp),
            flags.testFlag(QNetworkInterface::IsRunning),
            flags.testFlag(QNetworkInterface::CanBroadcast),
            flags.testFlag(QNetworkInterface::IsLoopBack),
            !networks.isEmpty()};
}

QHash<QString, QHostAddress> defaultGateways(const QByteArray &routeTable)
{
    // Iface Destination Gateway Flags ...: addresses in hexadecimal, the bytes in network order read as a host-order
    // number.
    constexpr int RouteGateway = 0x2;
    QHash<QString, QHostAddress> gateways;
    const QList<QByteArray> lines = routeTable.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        bool numeric = false;
        if (fields.size() < 4 || fields[1] != "00000000" || !(fields[3].toUInt(&numeric, 16) & RouteGateway))
            continue;
        const quint32 gateway = fields[2].toUInt(&numeric, 16);
        if (!numeric || gateway == 0 || gateways.contains(QString::fromLatin1(fields[0])))
            continue;
        gateways.insert(QString::fromLatin1(fields[0]), QHostAddress(qFromBigEndian(gateway)));
    }
    return gateways;
}
