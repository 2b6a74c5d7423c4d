#pragma once

#include "devicelinks.h"
#include "korveldevice.h"

#include <QString>

#include <optional>

// Why a device does not fit one interface it answered on.
struct LinkMisfit
{
    enum class Kind {
        NoNetwork,            // the workstation holds no IPv4 network on that link
        OutsideNetworks,      // the device's address lies in none of the workstation's networks there
        LeavesWorkstationOut, // it lies in one, but the device's own subnet does not hold the workstation's address
    };
    Kind kind = Kind::NoNetwork;
    QString link;
    quint32 address = 0; // the device's subnet: its address and prefix length
    int prefixLength = 0;
    QList<InterfaceNetwork> networks; // OutsideNetworks: the workstation's networks there
    QHostAddress workstation;         // LeavesWorkstationOut: the workstation's address in that network
};

// Why a device cannot be reached from the workstation.
struct Misfit
{
    enum class Kind {
        NotAnAddress,     // what it reported as its address is none
        NotAMask,         // nor its mask
        NoDhcpServer,     // under DHCP, a link-local address: no server answered it
        NoKnownInterface, // it answered on no interface the workstation knows
        OnEveryLink,      // it fits none of the interfaces it answered on: links says why on each
    };
    Kind kind = Kind::OnEveryLink;
    Ipv4Settings reported;
    QList<LinkMisfit> links;
};

// Why a device cannot be reached from the workstation on the interfaces it answered on, or nothing
// when it can. It can when, on one of them, its address lies in a network the workstation holds
// there and the workstation's address in that network lies in the device's own subnet. A device
// under DHCP that reports a link-local address (169.254.0.0/16) found no DHCP server: it does not
// fit. Judged on what the device reported, never on what the editor holds.
std::optional<Misfit> misfitReason(const Ipv4Settings &reported, const QList<LinkInterface> &answeredOn);

// The network as a text, "10.77.0.0/24".
QString networkText(const InterfaceNetwork &network);
