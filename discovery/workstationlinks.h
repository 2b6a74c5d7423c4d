#pragma once

#include "devicelinks.h"

// The workstation's real network: the limited broadcast address and device
// port, out of every interface that can reach devices; and every address the
// workstation holds, on any interface.
DeviceLinks workstationLinks();
