/*
 * Turns discovery replies into device records and decides what a repeated ID means. A reply is
 * split into tokens and looked up by its folded ID; only a new ID is validated and stored. The
 * vector owns the records while the hash holds plain pointers to them, so both must change
 * together. A record stays at its address as the vector grows, so pointers handed out are good
 * until clear().
 */
#include "devicelist.h"

#include "deviceprotocol.h"
#include "serialnumber.h"

#include <algorithm>

namespace {
// ID, DHCP flag, address, subnet mask, gateway and at least one token of the name.
constexpr qsizetype ReplyTokens = 6;
} // namespace

DeviceList::ReplyResult DeviceList::addFromReply(const QByteArray &datagram, const Origin &origin)
{
    const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram);
    if (tokens.size() < ReplyTokens)
        return {Outcome::TooFewTokens};
    if (TKorvelDevice *listed = findById(tokens[0])) {
        // The ID must match byte for byte here: the same ID in another letter case counts as a
        // twin, even from the same address.
        if (listed->ID == tokens[0] && listed->source == origin.source) {
            if (origin.link.index <= 0 || findLink(listed->interfaces, origin.link.index))
                return {Outcome::Duplicate};
            listed->interfaces.append(origin.link);
            return {Outcome::Duplicate, listed};
        }
        const DeviceTwin twin{tokens[0], origin.source, origin.link};
        const bool known = std::any_of(listed->twins.begin(), listed->twins.end(), [&](const DeviceTwin &other) {
            return other.id == twin.id && other.source == twin.source && other.link.index == twin.link.index;
        });
        if (!known && listed->twins.size() < MaxTwins)
            listed->twins.append(twin);
        return {Outcome::Twin};
    }
    const std::optional<QByteArray> serial = serialNumberFromId(tokens[0]);
    if (!serial)
        return {Outcome::InvalidId};

    auto device = std::make_unique<TKorvelDevice>();
    device->ID = tokens[0];
    device->Serial = *serial;
    device->DHCP = tokens[1] == "1";
    device->IPv4Address = tokens[2];
    device->IPv4SubnetMask = tokens[3];
    device->IPv4Gateway = tokens[4];
    // A name with spaces arrives as several tokens; joining them turns each run of separators
    // outside quotes into one space.
    device->Name = tokens.mid(ReplyTokens - 1).join(' ');
    device->reported = {device->DHCP, device->IPv4Address, device->IPv4SubnetMask, device->IPv4Gateway};
    device->source = origin.source;
    if (origin.link.index > 0)
        device->interfaces.append(origin.link);
    // The pointer is taken before the move below, which leaves device null.
    byFoldedId.insert(DeviceProtocol::foldedId(device->ID), device.get());
    records.push_back(std::move(device));
    return {Outcome::Added, records.back().get()};
}

void DeviceList::clear()
{
    // The lookup is emptied first, so it holds no pointers to freed records.
    byFoldedId.clear();
    while (!records.empty())
        records.pop_back();
}

TKorvelDevice *DeviceList::findById(const QByteArray &id) const
{
    return byFoldedId.value(DeviceProtocol::foldedId(id));
}
