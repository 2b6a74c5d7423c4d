#include "fuzzcheck.h"
#include "neighbourmessages.h"
#include "neighbourtable.h"

#include <cstddef>
#include <cstdint>

// The input is read as one datagram of the kernel's neighbour dump. What is read must be whole entries, and
// written back as the kernel writes them, read again the same; a shorter datagram reads a beginning of it.
namespace {

constexpr quint32 Sequence = 1;

quint16 nudOf(NeighbourState state)
{
    switch (state) {
    case NeighbourState::None:
        return NUD_NONE;
    case NeighbourState::Incomplete:
        return NUD_INCOMPLETE;
    case NeighbourState::Reachable:
        return NUD_REACHABLE;
    case NeighbourState::Stale:
        return NUD_STALE;
    case NeighbourState::Delay:
        return NUD_DELAY;
    case NeighbourState::Probe:
        return NUD_PROBE;
    case NeighbourState::Failed:
        return NUD_FAILED;
    case NeighbourState::NoArp:
        return NUD_NOARP;
    case NeighbourState::Permanent:
        break;
    }
    return NUD_PERMANENT;
}

QByteArray written(const QList<NeighbourEntry> &entries)
{
    using namespace NeighbourMessage;
    QByteArray datagram;
    for (const NeighbourEntry &entry : entries) {
        const unsigned char family = entry.address.protocol() == QAbstractSocket::IPv4Protocol ? AF_INET : AF_INET6;
        QByteArray attributes = destination(entry.address);
        if (!entry.linkLayerAddress.isEmpty())
            attributes += attribute(NDA_LLADDR, entry.linkLayerAddress);
        datagram += neighbour(Sequence, family, entry.interfaceIndex, nudOf(entry.state), attributes);
    }
    return datagram + done(Sequence);
}

bool startsWith(const QList<NeighbourEntry> &whole, const QList<NeighbourEntry> &part)
{
    return part.size() <= whole.size() && std::equal(part.cbegin(), part.cend(), whole.cbegin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const NeighbourMessages messages = parseNeighbourMessages(datagram, Sequence);
    FUZZ_CHECK(!(messages.done && messages.error != 0));
    FUZZ_CHECK(messages.error <= 0);
    // Each entry takes a header, its ndmsg and its address at least.
    FUZZ_CHECK(messages.entries.size() * qsizetype(sizeof(nlmsghdr) + sizeof(ndmsg) + 8) <= datagram.size());
    for (const NeighbourEntry &entry : messages.entries) {
        FUZZ_CHECK(entry.address.protocol() == QAbstractSocket::IPv4Protocol
                   || entry.address.protocol() == QAbstractSocket::IPv6Protocol);
        FUZZ_CHECK(entry.linkLayerAddress.size() < datagram.size());
    }

    const NeighbourMessages again = parseNeighbourMessages(written(messages.entries), Sequence);
    FUZZ_CHECK(again.entries == messages.entries && again.done && again.error == 0);
    // Nothing the kernel said for another request counts.
    FUZZ_CHECK(parseNeighbourMessages(written(messages.entries), Sequence + 1).entries.isEmpty());
    for (const qsizetype cut : {datagram.size() / 2, datagram.size() - 1}) {
        if (cut >= 0)
            FUZZ_CHECK(startsWith(messages.entries, parseNeighbourMessages(datagram.first(cut), Sequence).entries));
    }
    return 0;
}
