/*
 * Answers which of the machine's interfaces can carry device traffic and how a search's links
 * compare with those found later. describeInterface() turns what Qt enumerates into a plain
 * description, which qualifyingInterfaces() and interfacesWithoutIPv4() then sort by the same
 * tests. The remaining functions work on the resulting lists: findLink() matches by interface
 * index and is the base of linkOf() and goneLinks(). Nothing is cached here, so every answer is as
 * fresh as the lists passed in.
 */
#include "devicelinks.h"

#include <QNetworkInterface>

#include <algorithm>

// The pointer leads into the caller's list, so it holds only while that list is alive and
// unchanged.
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
    // An index that is not listed, say 7, gives a link named "7" with no networks; 0 or a negative
    // index leaves the name empty.
    return {index, index > 0 ? QString::number(index) : QString()};
}

bool isOwnAddress(const QList<QHostAddress> &ownAddresses, const QHostAddress &address)
{
    // The scope is taken off copies on both sides, so fe80::1 held on one link matches fe80::1
    // reported on another, and the caller's list keeps its scopes.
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
        // Differs from qualifyingInterfaces() in the IPv4 test alone, so no interface lands in
        // both lists; keep the other conditions alike.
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
        // IPv6 entries are passed over, so an interface holding nothing else ends with holdsIPv4
        // false.
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            networks.append({entry.ip(), entry.prefixLength()});
    }
    // The values are matched by position to InterfaceDescription's fields; two swapped flags would
    // still compile. The gateway stays null here.
    return {{networkInterface.index(), networkInterface.name(), networks},
            flags.testFlag(QNetworkInterface::IsUp),
            flags.testFlag(QNetworkInterface::IsRunning),
            flags.testFlag(QNetworkInterface::CanBroadcast),
            flags.testFlag(QNetworkInterface::IsLoopBack),
            !networks.isEmpty()};
}
