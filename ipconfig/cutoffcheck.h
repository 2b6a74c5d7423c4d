#pragma once

#include "ipv4settings.h"

#include <QtGlobal>

#include <optional>

// What in static settings that pass the validator would take a device off the network: an address
// no device can hold, a gateway it cannot use, or a mask that leaves it no one to talk to.
struct CutOff
{
    enum class Field { Address, Gateway, SubnetMask };
    enum class Fault {
        Unspecified,
        Broadcast,
        Loopback,
        Multicast,
        Reserved,
        NetworkOfSubnet,   // the subnet's own address
        BroadcastOfSubnet, // the subnet's broadcast address
        OutsideSubnet,     // a gateway outside the device's subnet
        SingleHost,        // a /32 mask: no other host in the subnet, the gateway included
        PairWithoutPeer,   // a /31 mask whose gateway is not the other address of the pair
    };
    Field field = Field::Address;
    quint32 value = 0;
    Fault fault = Fault::Reserved;
    // The subnet the fault is about, for the subnet faults and the mask's.
    quint32 subnet = 0;
    int prefixLength = 0;

    friend bool operator==(const CutOff &, const CutOff &) = default;
};

// The first fault of the settings, the address before the gateway before the mask, or nothing when they
// look sound.
// Values that are not dotted quads are left to the validator and pass here; the DHCP flag is not looked at.
std::optional<CutOff> cutOffReason(const Ipv4Settings &settings);
