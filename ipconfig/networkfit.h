#pragma once

#include "devicelinks.h"
#include "korveldevice.h"

#include <QString>

#include <optional>

// Why a device cannot be reached from the workstation on the interfaces it answered on, or nothing
// when it can. It can when, on one of them, its address lies in a network the workstation holds
// there and the workstation's address in that network lies in the device's own subnet. A device
// under DHCP that reports a link-local address (169.254.0.0/16) found no DHCP server: it does not
// fit. Judged on what the device reported, never on what the editor holds.
std::optional<QString> misfitReason(const Ipv4Settings &reported, const QList<LinkInterface> &answeredOn);

// The network as a text, "10.77.0.0/24".
QString networkText(const InterfaceNetwork &network);
