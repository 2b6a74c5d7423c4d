#include "devicelist.h"

#include "deviceprotocol.h"
#include "serialnumber.h"

namespace {
constexpr qsizetype ReplyTokens = 6;
} // namespace

DeviceList::ReplyResult DeviceList::addFromReply(const QByteArray &datagram)
{
    const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram);
    if (tokens.size() < ReplyTokens)
        return {Outcome::TooFewTokens};
    if (findById(tokens[0]))
        return {Outcome::Duplicate};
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
    device->Name = tokens.mid(ReplyTokens - 1).join(' ');
    byFoldedId.insert(DeviceProtocol::foldedId(device->ID), device.get());
    records.push_back(std::move(device));
    return {Outcome::Added, records.back().get()};
}

void DeviceList::clear()
{
    byFoldedId.clear();
    while (!records.empty())
        records.pop_back();
}

TKorvelDevice *DeviceList::findById(const QByteArray &id) const
{
    return byFoldedId.value(DeviceProtocol::foldedId(id));
}
