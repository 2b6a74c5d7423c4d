#pragma once

#include "deviceprotocol.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

class QNetworkInterface;

// One IPv4 network configured on an interface: the workstation's own address in it and its prefix length.
struct InterfaceNetwork
{
    QHostAddress address;
    int prefixLength = 0;

    friend bool operator==(const InterfaceNetwork &, const InterfaceNetwork &) = default;
};

// One interface the device traffic leaves through, with the IPv4 networks the workstation holds on it
// and its default gateway there (null when it has none), which decide whether a device fits.
struct LinkInterface
{
    LinkInterface(int index = 0, QString name = {}, QList<InterfaceNetwork> networks = {}, QHostAddress gateway = {})
        : index(index)
        , name(std::move(name))
        , networks(std::move(networks))
        , gateway(std::move(gateway))
    {
    }

    int index;
    QString name;
    QList<InterfaceNetwork> networks;
    QHostAddress gateway;

    friend bool operator==(const LinkInterface &, const LinkInterface &) = default;
};

// The interface with that index among these, or null.
const LinkInterface *findLink(const QList<LinkInterface> &interfaces, int index);
// Where a datagram with that interface index arrived: the interface among these, else one named by its
// index; with index 0 (the system did not say) an unnamed one.
LinkInterface linkOf(const QList<LinkInterface> &interfaces, int index);
// Those of the searched interfaces that are gone from the interfaces now, or that lost one of the
// workstation's addresses they held; in the searched order.
QList<LinkInterface> goneLinks(const QList<LinkInterface> &searched, const QList<LinkInterface> &now);

// Where the device traffic goes: every datagram goes to the destination once
// per interface, leaving through that interface. The caller hands it in;
// nothing in the libraries looks at the machine's interfaces by itself. Both
// parts are required, so that no braces that name a destination alone compile.
struct DeviceLinks
{
    DeviceLinks(DeviceProtocol::Destination destination, QList<LinkInterface> interfaces,
                QList<QHostAddress> ownAddresses = {})
        : destination(std::move(destination))
        , interfaces(std::move(interfaces))
        , ownAddresses(std::move(ownAddresses))
    {
    }

    DeviceProtocol::Destination destination;
    QList<LinkInterface> interfaces;
    // Every address the workstation holds, IPv4 and IPv6, on each of its interfaces, also those no device
    // traffic leaves through (a VPN, one without IPv4) and those a command leaves out: a device that reports
    // one would have the workstation probe itself. A link-local one carries its interface as its scope.
    QList<QHostAddress> ownAddresses;
    // Interfaces that are connected but hold no IPv4 address (a cable straight to a device, where DHCP gave
    // nothing): no device can answer there, and the administrator is told so.
    QStringList linksWithoutIPv4;
};

// Whether the address is one of the workstation's own. The address decides, not its scope: a link-local
// address the workstation holds on one link is refused on every other too, as a device naming it there
// mirrors or clashes with the workstation; and an IPv4-mapped IPv6 address is its IPv4 address, which a
// dual-stack socket connects to.
bool isOwnAddress(const QList<QHostAddress> &ownAddresses, const QHostAddress &address);

// What decides whether devices can be reached on one of the machine's interfaces.
struct InterfaceDescription
{
    LinkInterface link;
    bool up = false;
    bool running = false;
    bool canBroadcast = false;
    bool loopback = false;
    bool holdsIPv4 = false;
};

// The interfaces a broadcast to the devices can leave through: up, running,
// able to broadcast, not loopback, holding an IPv4 address; in the given order.
QList<LinkInterface> qualifyingInterfaces(const QList<InterfaceDescription> &interfaces);
// The names of those that would qualify but for an IPv4 address; in the given order.
QStringList interfacesWithoutIPv4(const QList<InterfaceDescription> &interfaces);

// The description of an interface the caller has enumerated, its IPv4 networks included.
InterfaceDescription describeInterface(const QNetworkInterface &networkInterface);
