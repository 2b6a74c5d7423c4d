#include "devicelist.h"
#include "deviceprotocol.h"
#include "fuzzcheck.h"
#include "serialnumber.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// The input is a run of datagrams as the poll timer reads them one per tick,
// separated by the byte 0x1E. A datagram of the single byte 0x1F stands for
// a new search, which empties the list.
namespace {

constexpr char DatagramSeparator = '\x1e';
const QByteArray NewSearch("\x1f");
constexpr qsizetype ReplyTokens = 6;

using Outcome = DeviceList::Outcome;

// What the records must be: the ID each was read with, in the order they were added, and by the
// ID's key. Each reply is checked in constant time, so inputs can grow to the largest datagram.
struct Listed
{
    std::vector<TKorvelDevice *> records;
    std::vector<QByteArray> ids;
    QHash<QByteArray, const TKorvelDevice *> byIdKey;
};

// The records read stay where they were, untouched, and no two share an ID.
void checkRecords(const DeviceList &list, const Listed &listed)
{
    FUZZ_CHECK(list.size() == qsizetype(listed.records.size()));
    QSet<QByteArray> keys;
    for (std::size_t i = 0; i < listed.records.size(); ++i) {
        FUZZ_CHECK(list.at(qsizetype(i)) == listed.records[i]);
        FUZZ_CHECK(listed.records[i]->ID == listed.ids[i]);
        keys.insert(DeviceProtocol::idKey(listed.ids[i]));
    }
    FUZZ_CHECK(keys.size() == list.size());
}

// What one tick does with a datagram that is not empty.
void handle(DeviceList &list, Listed &listed, const QByteArray &datagram)
{
    const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram);
    const qsizetype sizeBefore = list.size();

    const DeviceList::ReplyResult result = list.addFromReply(datagram);

    const TKorvelDevice *sameId = tokens.size() < ReplyTokens ? nullptr
                                                              : listed.byIdKey.value(DeviceProtocol::idKey(tokens[0]));
    if (tokens.size() < ReplyTokens)
        FUZZ_CHECK(result.outcome == Outcome::TooFewTokens);
    else if (sameId)
        // With no source known, only the same ID in other letter case is a twin.
        FUZZ_CHECK(result.outcome == (sameId->ID == tokens[0] ? Outcome::Duplicate : Outcome::Twin));
    else if (!serialNumberFromId(tokens[0]))
        FUZZ_CHECK(result.outcome == Outcome::InvalidId);
    else
        FUZZ_CHECK(result.outcome == Outcome::Added);

    if (result.outcome == Outcome::Added) {
        FUZZ_CHECK(result.device);
        listed.records.push_back(result.device);
        listed.ids.push_back(tokens[0]);
        listed.byIdKey.insert(DeviceProtocol::idKey(tokens[0]), result.device);
        const TKorvelDevice &device = *result.device;
        FUZZ_CHECK(device.ID == tokens[0]);
        FUZZ_CHECK(device.Serial == serialNumberFromId(tokens[0]));
        FUZZ_CHECK(device.DHCP == (tokens[1] == "1"));
        FUZZ_CHECK(device.IPv4Address == tokens[2]);
        FUZZ_CHECK(device.IPv4SubnetMask == tokens[3]);
        FUZZ_CHECK(device.IPv4Gateway == tokens[4]);
        FUZZ_CHECK(device.Name == tokens.mid(ReplyTokens - 1).join(' '));
        FUZZ_CHECK(device.IPv6Addresses.isEmpty() && device.IPv6WebAddress.isEmpty());
        // The caption the list shows.
        FUZZ_CHECK(!QString::fromUtf8(device.Name).isEmpty());
        FUZZ_CHECK(list.size() == sizeBefore + 1 && list.at(sizeBefore) == result.device);
        FUZZ_CHECK(list.findById(DeviceProtocol::idKey(tokens[0])) == result.device);
    } else {
        FUZZ_CHECK(!result.device);
        FUZZ_CHECK(list.size() == sizeBefore);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    DeviceList list;
    Listed listed;

    for (const QByteArray &datagram : input.split(DatagramSeparator)) {
        if (datagram == NewSearch) {
            checkRecords(list, listed);
            list.clear();
            listed = {};
            FUZZ_CHECK(list.size() == 0);
        } else if (!datagram.isEmpty()) { // an empty datagram reads as nothing received
            handle(list, listed, datagram);
        }
    }
    checkRecords(list, listed);
    return 0;
}
