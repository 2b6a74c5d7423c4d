#pragma once

#include "devicelinks.h"
#include "devicenetwork.h"

#include <QtGlobal>

// Device traffic kept on this machine: to a loopback port, out of the
// loopback interface alone, holding the loopback addresses as the workstation's own. Tests never hand in
// the machine's other interfaces.
LinkInterface loopbackInterface();
DeviceLinks loopbackLinks(quint16 port);
LinkSource loopbackLinkSource(quint16 port);
// Loopback as a workstation's interface that holds a network, 127.0.0.0/8: a device reporting an address there
// fits, and what probes a suggestion sends stays on this machine.
DeviceLinks loopbackLinksWithNetwork(quint16 port);
