#include "devicelist.h"
#include "deviceprotocol.h"
#include "fuzzcheck.h"
#include "fuzzdatagrams.h"
#include "serialnumber.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The input is one search's datagrams, each with its sender and the interface it arrived on, read
// into the device list as the search reads them. The checks take constant time per datagram and a
// pass over the records at the end, so that inputs reach the largest datagram.
namespace {

constexpr qsizetype ReplyTokens = 6;

using Outcome = DeviceList::Outcome;

void checkAdded(const TKorvelDevice &device, const QByteArrayList &tokens, const DeviceList::Origin &origin)
{
    FUZZ_CHECK(device.ID == tokens[0] && device.IPv4Address == tokens[2] && device.IPv4SubnetMask == tokens[3]
               && device.IPv4Gateway == tokens[4] && device.Name == tokens.mid(ReplyTokens - 1).join(' '));
    FUZZ_CHECK(device.DHCP == (tokens[1] == "1"));
    FUZZ_CHECK(device.reported.dhcp == device.DHCP && device.reported.address.text == device.IPv4Address
               && device.reported.subnetMask.text == device.IPv4SubnetMask
               && device.reported.gateway.text == device.IPv4Gateway);
    FUZZ_CHECK(device.source == origin.source);
    FUZZ_CHECK(device.interfaces
               == (origin.link.index > 0 ? QList<LinkInterface>{origin.link} : QList<LinkInterface>()));
    FUZZ_CHECK(device.twins.isEmpty());
}

// A reply to a listed ID: the same device again when the ID's bytes and the source are the same,
// else a twin, kept once and never beyond the cap.
void checkListedAgain(const DeviceList::ReplyResult &result, const TKorvelDevice &listed, qsizetype interfacesBefore,
                      qsizetype twinsBefore, const QByteArray &id, const DeviceList::Origin &origin)
{
    const bool newLink = origin.link.index > 0
                         && !findLink(listed.interfaces.first(interfacesBefore), origin.link.index);
    if (listed.ID == id && listed.source == origin.source) {
        FUZZ_CHECK(result.outcome == Outcome::Duplicate);
        FUZZ_CHECK(result.device == (newLink ? &listed : nullptr));
        FUZZ_CHECK(listed.interfaces.size() == interfacesBefore + (newLink ? 1 : 0));
        if (newLink)
            FUZZ_CHECK(listed.interfaces.constLast() == origin.link);
        FUZZ_CHECK(listed.twins.size() == twinsBefore);
        return;
    }
    FUZZ_CHECK(result.outcome == Outcome::Twin && !result.device);
    FUZZ_CHECK(listed.interfaces.size() == interfacesBefore);
    FUZZ_CHECK(listed.twins.size() == twinsBefore || listed.twins.size() == twinsBefore + 1);
    FUZZ_CHECK(listed.twins.size() <= DeviceList::MaxTwins);
    if (listed.twins.size() > twinsBefore) {
        const DeviceTwin &twin = listed.twins.constLast();
        FUZZ_CHECK(twin.id == id && twin.source == origin.source && twin.link == origin.link);
    } else {
        FUZZ_CHECK(twinsBefore == DeviceList::MaxTwins
                   || std::any_of(listed.twins.cbegin(), listed.twins.cend(), [&](const DeviceTwin &twin) {
                          return twin.id == id && twin.source == origin.source && twin.link.index == origin.link.index;
                      }));
    }
}

// Over all the records at the end: the IDs are unique, each record's interfaces are named ones, each
// once, and its twins share its ID and differ from one another.
void checkRecords(const DeviceList &list, qsizetype added)
{
    FUZZ_CHECK(list.size() == added);
    QSet<QByteArray> ids;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TKorvelDevice &device = *list.at(i);
        const QByteArray key = DeviceProtocol::idKey(device.ID);
        ids.insert(key);
        FUZZ_CHECK(list.findById(device.ID) == &device);
        QSet<int> indices;
        for (const LinkInterface &link : device.interfaces) {
            FUZZ_CHECK(link.index > 0 && findLink(FuzzInput::links(), link.index));
            indices.insert(link.index);
        }
        FUZZ_CHECK(indices.size() == device.interfaces.size());
        QSet<QString> twins;
        for (const DeviceTwin &twin : device.twins) {
            FUZZ_CHECK(DeviceProtocol::idKey(twin.id) == key);
            FUZZ_CHECK(twin.id != device.ID || twin.source != device.source);
            twins.insert(QString::fromLatin1(twin.id.toHex()) + twin.source.toString()
                         + QString::number(twin.link.index));
        }
        FUZZ_CHECK(twins.size() == device.twins.size());
    }
    FUZZ_CHECK(ids.size() == list.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    DeviceList list;
    qsizetype added = 0;
    while (!input.atEnd()) {
        const ReceivedDatagram datagram = input.datagram();
        if (datagram.payload.isEmpty()) // the endpoint hands out no empty datagram
            continue;
        const DeviceList::Origin origin{datagram.sender, FuzzInput::linkOf(datagram)};
        const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram.payload);
        TKorvelDevice *listed = tokens.size() < ReplyTokens ? nullptr : list.findById(tokens[0]);
        const qsizetype interfacesBefore = listed ? listed->interfaces.size() : 0;
        const qsizetype twinsBefore = listed ? listed->twins.size() : 0;
        const qsizetype sizeBefore = list.size();

        const DeviceList::ReplyResult result = list.addFromReply(datagram.payload, origin);

        if (tokens.size() < ReplyTokens) {
            FUZZ_CHECK(result.outcome == Outcome::TooFewTokens && !result.device);
        } else if (listed) {
            checkListedAgain(result, *listed, interfacesBefore, twinsBefore, tokens[0], origin);
        } else if (const std::optional<QByteArray> serial = serialNumberFromId(tokens[0])) {
            FUZZ_CHECK(result.outcome == Outcome::Added && result.device && list.at(sizeBefore) == result.device);
            FUZZ_CHECK(result.device->Serial == *serial);
            checkAdded(*result.device, tokens, origin);
            ++added;
        } else {
            FUZZ_CHECK(result.outcome == Outcome::InvalidId && !result.device);
        }
        FUZZ_CHECK(list.size() == sizeBefore + (result.outcome == Outcome::Added ? 1 : 0));
    }
    checkRecords(list, added);
    return 0;
}
