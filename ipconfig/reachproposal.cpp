/*
 * Proposes static IPv4 settings that bring a device into one of the workstation's networks, and
 * words the result for the administrator. proposeIntoReach() picks the link with proposalLink()
 * and leaves finding and probing an address to proposeFreeAddress(). A proposal then becomes a
 * sendable record through proposedChange(). Both texts are built on cannotRuleOut(), so the caveat
 * says the same alone and inside the note.
 */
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

QByteArrayList reportedAddresses(const DeviceList &devices)
{
    QByteArrayList addresses;
    addresses.reserve(devices.size());
    for (qsizetype i = 0; i < devices.size(); ++i)
        addresses.append(devices.at(i)->reported.address);
    return addresses;
}

std::variant<AddressProposal, QString> proposeIntoReach(const TKorvelDevice &device,
                                                        const QByteArrayList &deviceAddresses, NeighbourProbe &probe,
                                                        std::chrono::milliseconds wait)
{
    const std::optional<LinkInterface> link = proposalLink(device);
    if (!link)
        return QStringLiteral("The device answered on no interface that holds an IPv4 network.");
    return proposeFreeAddress(*link, deviceAddresses, probe, wait);
}

TKorvelDevice proposedChange(const TKorvelDevice &device, const AddressProposal &proposal)
{
    // Starting from a full copy keeps the ID, interfaces and twins in the record, which
    // sendSettings() and twinsReached() read to tell where the command goes and who else hears it.
    TKorvelDevice change = device;
    change.DHCP = false;
    change.IPv4Address = proposal.address;
    change.IPv4SubnetMask = proposal.subnetMask;
    change.IPv4Gateway = proposal.gateway;
    return change;
}

namespace {

// What the check cannot rule out, as a sentence without its capital.
QString cannotRuleOut(const AddressProposal &proposal)
{
    return QStringLiteral("no host answered for %1 just now, but it may still belong to a DHCP pool or to a host that "
                          "is switched off.")
        .arg(QString::fromLatin1(proposal.address));
}

} // namespace

QString freeAddressCaveat(const AddressProposal &proposal)
{
    QString caveat = cannotRuleOut(proposal);
    caveat.front() = caveat.front().toUpper();
    return caveat;
}

QString proposalNote(const AddressProposal &proposal)
{
    return QStringLiteral("Filled in %1/%2 with gateway %3: %4")
        .arg(QString::fromLatin1(proposal.address), proposal.network.section(QLatin1Char('/'), 1),
             QString::fromLatin1(proposal.gateway), cannotRuleOut(proposal));
}
