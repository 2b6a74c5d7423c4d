#include "reachproposal.h"

#include "devicelist.h"
#include "networkfit.h"

bool isReachable(const TKorvelDevice &device)
{
    return !misfitReason(device.reported, device.interfaces);
}

std::optional<LinkInterface> proposalLink(const TKorvelDevice &device)
{
    for (const LinkInterface &link : device.interfaces) {
        if (!link.networks.isEmpty())
            return link;
    }
    return std::nullopt;
}

QList<Ipv4Value> reportedAddresses(const DeviceList &devices)
{
    QList<Ipv4Value> addresses;
    addresses.reserve(devices.size());
    for (qsizetype i = 0; i < devices.size(); ++i)
        addresses.append(devices.at(i)->reported.address);
    return addresses;
}

std::variant<AddressProposal, NoProposal> proposeIntoReach(const TKorvelDevice &device,
                                                           const QList<Ipv4Value> &deviceAddresses,
                                                           NeighbourProbe &probe)
{
    const std::optional<LinkInterface> link = proposalLink(device);
    if (!link)
        return NoProposal{NoProposal::Reason::NoNetworkAnswered, {}, {}};
    return proposeFreeAddress(*link, deviceAddresses, probe);
}

TKorvelDevice proposedChange(const TKorvelDevice &device, const AddressProposal &proposal)
{
    TKorvelDevice change = device;
    change.setIpv4Settings(proposal.settings);
    return change;
}
