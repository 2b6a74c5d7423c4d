#include "devicelinks.h"
#include "fuzzcheck.h"

#include <QSet>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

// The input is read as /proc/net/route, for each interface's default gateway. What is read must come from the
// text, and written back out as the kernel writes its table, read again the same.
namespace {

const QByteArray RouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray table(reinterpret_cast<const char *>(data), qsizetype(size));
    const QSet<QByteArray> words = wordsOf(table);
    checkGateways(table, words);
    return 0;
}
