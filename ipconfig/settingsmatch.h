#pragma once

#include "ipv4settings.h"

// Whether a device that reports these settings already holds the wanted ones, so that sending them
// would change nothing: static values compared as numbers (192.168.001.010 is 192.168.1.10, and a
// value the validator refuses matches nothing); under DHCP the flag alone, since the device's values
// are then its server's.
bool reportsAlready(const Ipv4Settings &reported, const Ipv4Settings &wanted);
