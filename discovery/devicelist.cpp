/*
 * Turns discovery replies into device records and sorts out repeats and ID clashes. addFromReply()
 * parses a datagram, looks its ID up in the hash, and then either extends the listed record with a
 * link or twin, or builds a new record once the ID yields a serial number. The vector owns the
 * records while the hash only points at them, so both must change together.
 */
#include "devicelist.h"

#include "deviceprotocol.h"
#include "serialnumber.h"

namespace {

// The zero byte cannot be in an ID: it ends a reply's text.
QByteArray twinKey(const DeviceTwin &twin)
{
    // The ID goes in as its raw bytes, not as its idKey(), so twins spelling one ID differently
    // stay apart.
    return twin.id + '\0' + twin.source.toString().toLatin1() + '\0' + QByteArray::number(twin.link.index);
}

} // namespace

DeviceList::ReplyResult DeviceList::addFromReply(const QByteArray &datagram, const Origin &origin)
{
    const std::optional<DeviceProtocol::DiscoveryReply> reply = DeviceProtocol::parseDiscoveryReply(datagram);
    if (!reply)
        return {Outcome::TooFewTokens};
    DeviceTwin sender{reply->id, origin.source, origin.link, {}};
    if (TKorvelDevice *listed = findById(reply->id)) {
        if (sender.sameSender(listed->ID, listed->source)) {
            // Without a known link, or with one already listed, the repeat adds nothing, and no
            // device is returned to signal a change.
            if (origin.link.index <= 0 || findLink(listed->interfaces, origin.link.index))
                return {Outcome::Duplicate};
            listed->interfaces.append(origin.link);
            return {Outcome::Duplicate, listed};
        }
        // One entry per link a twin was heard on: each says where the device's commands reach it. One
        // set serves every record, as a twin's ID bytes belong to one record only.
        if (listed->twins.size() < MaxTwins && !twinsHeard.contains(twinKey(sender))) {
            twinsHeard.insert(twinKey(sender));
            sender.macAddress = macAddressOf(origin);
            listed->twins.append(sender);
        }
        return {Outcome::Twin};
    }
    const std::optional<QByteArray> serial = serialNumberFromId(reply->id);
    if (!serial)
        return {Outcome::InvalidId};

    auto device = std::make_unique<TKorvelDevice>();
    device->ID = reply->id;
    device->Serial = *serial;
    device->Name = reply->name;
    device->reported = reply->settings();
    device->setIpv4Settings(device->reported);
    device->source = origin.source;
    device->macAddress = macAddressOf(origin);
    if (origin.link.index > 0)
        device->interfaces.append(origin.link);
    // The hash takes the raw pointer before ownership moves to the vector. The record itself stays
    // where it is on the heap, so the pointer holds even when the vector grows.
    byIdKey.insert(DeviceProtocol::idKey(device->ID), device.get());
    records.push_back(std::move(device));
    return {Outcome::Added, records.back().get()};
}

void DeviceList::clear()
{
    // The lookups go first, so no pointer to a freed record is left in them.
    byIdKey.clear();
    twinsHeard.clear();
    while (!records.empty())
        records.pop_back();
}

QByteArray DeviceList::macAddressOf(const Origin &origin) const
{
    if (!neighbours || origin.source.isNull())
        return {};
    return neighbours->linkLayerAddressOf(origin.source, origin.link.index);
}

TKorvelDevice *DeviceList::findById(const QByteArray &id) const
{
    return byIdKey.value(DeviceProtocol::idKey(id));
}
