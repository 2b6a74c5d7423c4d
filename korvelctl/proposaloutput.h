#pragma once

#include "freeaddress.h"
#include "korveldevice.h"

#include <QByteArray>

// suggest's two formats for the settings proposed to a device: a header row and one row (ID, DHCP, address, mask,
// gateway, network, interface) followed by what the check cannot rule out, or one JSON object with the keys id,
// dhcp, address, mask, gateway, network, interface.
QByteArray proposalTable(const TKorvelDevice &change, const AddressProposal &proposal, const QString &interfaceName);
QByteArray proposalJson(const TKorvelDevice &change, const AddressProposal &proposal, const QString &interfaceName);

// suggest --format json for a device the workstation can reach already: one JSON object with the keys id,
// reachable (true), dhcp, address, mask, gateway (as the device reports them) and interface, the first it is
// reached on.
QByteArray reachableJson(const TKorvelDevice &device);
