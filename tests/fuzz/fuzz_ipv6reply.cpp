#include "deviceinspection.h"
#include "deviceprotocol.h"
#include "fuzzcheck.h"
#include "fuzzdatagrams.h"
#include "korveldevice.h"
#include "numericaddress.h"

#include <cstddef>
#include <cstdint>

// The input is what reaches the inspection's endpoint after the IPv6Query. Its first byte chooses the
// record: the source its DiscoveryReply came from and the interfaces it was heard on; then come the
// datagrams. Only the device's own datagram may be taken as its reply, and the details shown from
// it (the addresses, the link) come from its tokens alone.
namespace {

TKorvelDevice recordOf(quint8 choice)
{
    TKorvelDevice device;
    device.ID = "0A";
    device.source = FuzzInput::senders().at(choice % FuzzInput::senders().size());
    for (const LinkInterface &link : FuzzInput::links()) {
        if (choice & (0x10 << link.index))
            device.interfaces.append(link);
    }
    return device;
}

// A link to the address the device lists there: as both programs show it.
void checkLink(const IPv6Reply &reply, qsizetype at)
{
    WebAccess access;
    access.ipv6Addresses = reply.addresses;
    access.ipv6Interface = reply.link.name;
    access.ipv6Web = at;
    const QByteArray address = reply.addresses.at(at);
    const std::optional<QHostAddress> numeric = numericAddress(address, QAbstractSocket::IPv6Protocol);
    FUZZ_CHECK(numeric);
    FUZZ_CHECK(access.ipv6WebAddress() == address);
    FUZZ_CHECK(access.ipv6LinkScoped() == numeric->isLinkLocal());
    const QByteArray url = *access.ipv6Url();
    const QByteArray host = numeric->isLinkLocal() ? address + '%' + reply.link.name.toUtf8() : address;
    FUZZ_CHECK(url == "http://[" + host + (numeric->isLinkLocal() ? "]/" : "]"));
    // Nothing of the device's text can leave the brackets of the host.
    for (const char c : address)
        FUZZ_CHECK(QByteArrayView("0123456789abcdefABCDEF:.").contains(c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const TKorvelDevice device = recordOf(input.byte());
    while (!input.atEnd()) {
        const ReceivedDatagram datagram = input.datagram();
        const std::optional<IPv6Reply> reply = ipv6ReplyFrom(datagram, device);

        const bool fromDevice = !datagram.payload.isEmpty() && !device.source.isNull()
                                && datagram.sender == device.source
                                && findLink(device.interfaces, datagram.interfaceIndex);
        FUZZ_CHECK(reply.has_value() == fromDevice);
        if (!reply)
            continue;
        FUZZ_CHECK(reply->link.index == datagram.interfaceIndex);
        FUZZ_CHECK(*findLink(device.interfaces, datagram.interfaceIndex) == reply->link);

        // Every address is one token of the reply, in its order, after the ID and the command's code.
        const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram.payload);
        FUZZ_CHECK(reply->addresses.size() == std::max<qsizetype>(tokens.size() - 2, 0));
        for (qsizetype i = 0; i < reply->addresses.size(); ++i) {
            const QByteArray &address = reply->addresses[i];
            FUZZ_CHECK(address == tokens[i + 2]);
            FUZZ_CHECK(DeviceProtocol::splitTokens(address) == QByteArrayList{address});
            if (numericAddress(address, QAbstractSocket::IPv6Protocol))
                checkLink(*reply, i);
        }
    }
    return 0;
}
