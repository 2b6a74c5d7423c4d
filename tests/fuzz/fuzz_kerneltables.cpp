#include "devicelinks.h"
#include "freeaddress.h"
#include "fuzzcheck.h"

#include <QSet>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

// The input is read as /proc/net/route, for each interface's default gateway, and as /proc/net/arp,
// for the neighbours that answered. What is read must come from the text, and written back out as
// the kernel writes its table, read again the same.
namespace {

const QByteArray RouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const QByteArray ArpHeader = "IP address       HW type     Flags       HW address            Mask     Device\n";

// The words of the table, as the kernel separates its fields: whatever is read must be one of them.
QSet<QByteArray> wordsOf(const QByteArray &table)
{
    QSet<QByteArray> words;
    for (const QByteArray &line : table.split('\n')) {
        for (const QByteArray &word : line.simplified().split(' '))
            words.insert(word);
    }
    return words;
}

QByteArray routeLine(const QString &name, const QHostAddress &gateway)
{
    const QByteArray hex = QByteArray::number(qToBigEndian(gateway.toIPv4Address()), 16).rightJustified(8, '0');
    return name.toLatin1() + "\t00000000\t" + hex.toUpper() + "\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
}

void checkGateways(const QByteArray &table, const QSet<QByteArray> &words)
{
    const QHash<QString, QHostAddress> gateways = defaultGateways(table);
    QByteArray written = RouteHeader;
    for (auto it = gateways.cbegin(); it != gateways.cend(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty() && words.contains(it.key().toLatin1()));
        FUZZ_CHECK(it.value().protocol() == QAbstractSocket::IPv4Protocol && it.value().toIPv4Address() != 0);
        written += routeLine(it.key(), it.value());
    }
    FUZZ_CHECK(defaultGateways(written) == gateways);
    // The first default route of an interface counts: later ones change nothing.
    QByteArray later = table + '\n';
    for (auto it = gateways.cbegin(); it != gateways.cend(); ++it)
        later += routeLine(it.key(), QHostAddress(it.value().toIPv4Address() ^ 1));
    FUZZ_CHECK(defaultGateways(later) == gateways);
}

void checkNeighbours(const QByteArray &table, const QSet<QByteArray> &words)
{
    const QList<Neighbour> neighbours = parseArpTable(table);
    FUZZ_CHECK(neighbours.size() <= table.count('\n'));
    QByteArray written = ArpHeader;
    for (const Neighbour &neighbour : neighbours) {
        FUZZ_CHECK(neighbour.address.protocol() == QAbstractSocket::IPv4Protocol);
        FUZZ_CHECK(!neighbour.interfaceName.isEmpty() && words.contains(neighbour.interfaceName.toLatin1()));
        written += neighbour.address.toString().toLatin1() + "     0x1         " + (neighbour.complete ? "0x2" : "0x0")
                   + "         00:00:5e:00:53:01     *        " + neighbour.interfaceName.toLatin1() + '\n';
    }
    const QList<Neighbour> again = parseArpTable(written);
    FUZZ_CHECK(again.size() == neighbours.size());
    for (qsizetype i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again[i].address == neighbours[i].address && again[i].interfaceName == neighbours[i].interfaceName
                   && again[i].complete == neighbours[i].complete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray table(reinterpret_cast<const char *>(data), qsizetype(size));
    const QSet<QByteArray> words = wordsOf(table);
    checkGateways(table, words);
    checkNeighbours(table, words);
    return 0;
}
