#pragma once

#include "freeaddress.h"
#include "korveldevice.h"

#include <optional>
#include <variant>

class DeviceList;

// Whether the workstation can reach the device on an interface it answered on, judged on what it reported.
bool isReachable(const TKorvelDevice &device);

// The interface a proposal for the device is taken from: the first it answered on that holds an IPv4 network.
std::optional<LinkInterface> proposalLink(const TKorvelDevice &device);

// The addresses every listed record reports, which no proposal takes.
QList<Ipv4Value> reportedAddresses(const DeviceList &devices);

// A checked free address for the device on its proposal link, or why there is none.
std::variant<AddressProposal, NoProposal> proposeIntoReach(const TKorvelDevice &device,
                                                           const QList<Ipv4Value> &deviceAddresses,
                                                           NeighbourProbe &probe);

// The device's record as Save sends the proposal: static settings, the rest of the record unchanged.
TKorvelDevice proposedChange(const TKorvelDevice &device, const AddressProposal &proposal);
