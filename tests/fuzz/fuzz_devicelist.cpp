#include "devicelist.h"
#include "deviceprotocol.h"
#include "fuzzcheck.h"
#include "serialnumber.h"

#include <QString>

#include <algorithm>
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

bool listedBefore(const std::vector<TKorvelDevice *> &records, const QByteArray &id)
{
    return std::any_of(records.begin(), records.end(),
                       [&](const TKorvelDevice *device) { return DeviceProtocol::sameId(device->ID, id); });
}

bool sameBytesListed(const std::vector<TKorvelDevice *> &records, const QByteArray &id)
{
    return std::any_of(records.begin(), records.end(), [&](const TKorvelDevice *device) { return device->ID == id; });
}

void checkNoTwoRecordsShareAnId(const DeviceList &list)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        for (qsizetype j = i + 1; j < list.size(); ++j)
            FUZZ_CHECK(!DeviceProtocol::sameId(list.at(i)->ID, list.at(j)->ID));
}

// What one tick does with a datagram that is not empty.
void handle(DeviceList &list, std::vector<TKorvelDevice *> &records, const QByteArray &datagram)
{
    const std::vector<QByteArray> idsBefore = [&] {
        std::vector<QByteArray> ids;
        for (const TKorvelDevice *device : records)
            ids.push_back(device->ID);
        return ids;
    }();
    const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram);

    const DeviceList::ReplyResult result = list.addFromReply(datagram);

    if (tokens.size() < ReplyTokens)
        FUZZ_CHECK(result.outcome == Outcome::TooFewTokens);
    else if (listedBefore(records, tokens[0]))
        // With no source known, only the same ID in other letter case is a twin.
        FUZZ_CHECK(result.outcome == (sameBytesListed(records, tokens[0]) ? Outcome::Duplicate : Outcome::Twin));
    else if (!serialNumberFromId(tokens[0]))
        FUZZ_CHECK(result.outcome == Outcome::InvalidId);
    else
        FUZZ_CHECK(result.outcome == Outcome::Added);

    if (result.outcome == Outcome::Added) {
        FUZZ_CHECK(result.device);
        records.push_back(result.device);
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
    } else {
        FUZZ_CHECK(!result.device);
    }

    // The records read before stay where they were, untouched.
    FUZZ_CHECK(list.size() == qsizetype(records.size()));
    for (std::size_t i = 0; i < idsBefore.size(); ++i) {
        FUZZ_CHECK(list.at(qsizetype(i)) == records[i]);
        FUZZ_CHECK(records[i]->ID == idsBefore[i]);
    }
    checkNoTwoRecordsShareAnId(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    DeviceList list;
    std::vector<TKorvelDevice *> records;

    for (const QByteArray &datagram : input.split(DatagramSeparator)) {
        if (datagram == NewSearch) {
            list.clear();
            records.clear();
            FUZZ_CHECK(list.size() == 0);
        } else if (!datagram.isEmpty()) { // an empty datagram reads as nothing received
            handle(list, records, datagram);
        }
    }
    return 0;
}
