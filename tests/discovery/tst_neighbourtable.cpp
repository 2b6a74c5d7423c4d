/*
 * Checks how rtnetlink datagrams about neighbours become entries, changes and resolution settings.
 * Most tests build a datagram with the helpers of NeighbourMessage, hand it to one of the parse
 * functions and compare the result, so they need nothing from the running kernel. A dump is
 * matched by its sequence number and read up to its end or error, while change notifications carry
 * the number 0. The last two tests open a NeighbourTable and ask the kernel itself.
 */
#include "neighbourmessages.h"
#include "neighbourtable.h"

#include <QFile>
#include <QTest>

using namespace NeighbourMessage;

// Test columns keep their values in QVariants, so the meta-type system has to know this type for
// addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(ResolutionSettings)

class TestNeighbourTable : public QObject
{
    Q_OBJECT

private slots:
    void entries_areReadWithTheirStates_data();
    void entries_areReadWithTheirStates();
    void dump_endsAtItsDoneOrItsError();
    void otherMessages_arePassedOver();
    void malformedMessages_endTheReading();
    void changes_areNamedAddedOrRemoved();
    void resolutionSettings_areReadForEachInterface_data();
    void resolutionSettings_areReadForEachInterface();
    void resolutionSettings_areTheKernelsOwn();
    void table_isReadWithoutPrivileges();
};

namespace {

// The number the parser is told to expect. It is above 0 so that Sequence - 1 can stand for an
// earlier request.
constexpr quint32 Sequence = 7;
// The length is given because the third byte is zero: read as a C string, the address would end
// after two bytes.
const QByteArray Mac("\x52\x54\x00\x12\x34\x56", 6);

QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

} // namespace

void TestNeighbourTable::entries_areReadWithTheirStates_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<NeighbourEntry>("expected");

    const auto ipv4 = [](quint16 state, const QByteArray &attributes) {
        return neighbour(Sequence, AF_INET, 3, state, attributes);
    };
    const QByteArray dst = destination(ip("10.77.0.253"));
    QTest::newRow("reachable, with its hardware address")
        << ipv4(NUD_REACHABLE, dst + attribute(NDA_LLADDR, Mac))
        << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Reachable, Mac};
    QTest::newRow("hardware address first") << ipv4(NUD_STALE, attribute(NDA_LLADDR, Mac) + dst)
                                            << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Stale, Mac};
    QTest::newRow("incomplete") << ipv4(NUD_INCOMPLETE, dst)
                                << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Incomplete, {}};
    QTest::newRow("failed") << ipv4(NUD_FAILED, dst)
                            << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Failed, {}};
    QTest::newRow("delay") << ipv4(NUD_DELAY, dst + attribute(NDA_LLADDR, Mac))
                           << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Delay, Mac};
    QTest::newRow("probe") << ipv4(NUD_PROBE, dst + attribute(NDA_LLADDR, Mac))
                           << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Probe, Mac};
    QTest::newRow("permanent") << ipv4(NUD_PERMANENT, dst + attribute(NDA_LLADDR, Mac))
                               << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Permanent, Mac};
    QTest::newRow("noarp") << ipv4(NUD_NOARP, dst) << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::NoArp, {}};
    QTest::newRow("none") << ipv4(NUD_NONE, dst) << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::None, {}};
    // The cache times and probe count the kernel adds are passed over.
    QTest::newRow("with cache info and probes")
        << ipv4(NUD_FAILED, attribute(NDA_CACHEINFO, QByteArray(16, '\x01')) + dst + attribute(NDA_PROBES, bytesOf(3)))
        << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Failed, {}};
    // The attribute's header takes 4 bytes and the address 3, so its length says 7 while the next
    // attribute starts at 8. A reader that stepped on by 7 would miss the destination, which is
    // why it comes last here.
    QTest::newRow("an address of odd length pads its attribute")
        << ipv4(NUD_REACHABLE, attribute(NDA_LLADDR, QByteArray("\x01\x02\x03", 3)) + dst)
        << NeighbourEntry{ip("10.77.0.253"), 3, NeighbourState::Reachable, QByteArray("\x01\x02\x03", 3)};
    QTest::newRow("IPv6") << neighbour(Sequence, AF_INET6, 4, NUD_REACHABLE,
                                       destination(ip("fe80::5054:ff:fe12:3456")) + attribute(NDA_LLADDR, Mac))
                          << NeighbourEntry{ip("fe80::5054:ff:fe12:3456"), 4, NeighbourState::Reachable, Mac};
}

void TestNeighbourTable::entries_areReadWithTheirStates()
{
    QFETCH(QByteArray, datagram);
    QFETCH(NeighbourEntry, expected);

    const NeighbourMessages messages = parseNeighbourMessages(datagram, Sequence);
    QCOMPARE(messages.entries, QList<NeighbourEntry>{expected});
    // Without an end message the dump stays open, even though the datagram was read to its last
    // byte.
    QVERIFY(!messages.done);
    QCOMPARE(messages.error, 0);
}

void TestNeighbourTable::dump_endsAtItsDoneOrItsError()
{
    const QByteArray first = neighbour(Sequence, AF_INET, 3, NUD_REACHABLE, destination(ip("10.77.0.253")));
    const QByteArray second = neighbour(Sequence, AF_INET, 3, NUD_FAILED, destination(ip("10.77.0.252")));
    // The first entry is repeated behind the end message: reading on would give 3 entries instead
    // of 2.
    const NeighbourMessages ended = parseNeighbourMessages(first + second + done(Sequence) + first, Sequence);
    QCOMPARE(ended.entries.size(), 2);
    QCOMPARE(ended.entries[0].address, ip("10.77.0.253"));
    QCOMPARE(ended.entries[1].state, NeighbourState::Failed);
    QVERIFY(ended.done);

    const NeighbourMessages refused = parseNeighbourMessages(first + error(Sequence, -EPERM), Sequence);
    QCOMPARE(refused.error, -EPERM);
    QVERIFY(!refused.done);
    // An error that says none is no answer of the kernel's.
    QCOMPARE(parseNeighbourMessages(error(Sequence, 0), Sequence).error, -EPROTO);
    // The body is empty, so there is no error code to read at all; the result is the same as for a
    // code of 0.
    QCOMPARE(parseNeighbourMessages(message(NLMSG_ERROR, Sequence, {}), Sequence).error, -EPROTO);
}

void TestNeighbourTable::otherMessages_arePassedOver()
{
    // The one entry that counts stands last, so finding it proves that the messages before it were
    // stepped over and did not end the reading.
    const QByteArray wanted = neighbour(Sequence, AF_INET, 3, NUD_FAILED, destination(ip("10.77.0.252")));
    const QByteArray datagram =
        // An answer to an earlier request, and its end.
        neighbour(Sequence - 1, AF_INET, 3, NUD_REACHABLE, destination(ip("10.77.0.253")))
        + done(Sequence - 1)
        // Not a neighbour at all.
        + message(RTM_NEWLINK, Sequence, QByteArray(16, '\0'))
        // No address, or one of the wrong length for its family, or of a family the parser does not know.
        + neighbour(Sequence, AF_INET, 3, NUD_REACHABLE, attribute(NDA_LLADDR, Mac))
        + neighbour(Sequence, AF_INET, 3, NUD_REACHABLE, attribute(NDA_DST, QByteArray(16, '\x01')))
        + neighbour(Sequence, AF_INET6, 3, NUD_REACHABLE, destination(ip("10.77.0.251")))
        + neighbour(Sequence, AF_BRIDGE, 3, NUD_REACHABLE, destination(ip("10.77.0.250")))
        // Two states at once are none the kernel writes.
        + neighbour(Sequence, AF_INET, 3, NUD_REACHABLE | NUD_FAILED, destination(ip("10.77.0.249"))) + wanted;
    const NeighbourMessages messages = parseNeighbourMessages(datagram, Sequence);
    QCOMPARE(messages.entries, (QList<NeighbourEntry>{{ip("10.77.0.252"), 3, NeighbourState::Failed, {}}}));
    // The end message in the datagram belongs to request 6, so it does not end request 7.
    QVERIFY(!messages.done);
}

void TestNeighbourTable::malformedMessages_endTheReading()
{
    const QByteArray whole = neighbour(Sequence, AF_INET, 3, NUD_FAILED, destination(ip("10.77.0.252")));
    const QList<NeighbourEntry> one{{ip("10.77.0.252"), 3, NeighbourState::Failed, {}}};
    // Cut anywhere, the message that is cut is not read, and the ones before it are.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // The message has 36 bytes: 16 of nlmsghdr, 12 of ndmsg and an 8-byte attribute. Cuts
        // below 16 leave not even a whole header; from 16 to 35 the header is there but promises
        // more than follows.
        const NeighbourMessages messages = parseNeighbourMessages(whole + whole.first(cut), Sequence);
        QCOMPARE(messages.entries, one);
    }
    // A message longer than the datagram.
    QByteArray longer = whole;
    // The first byte is the low one of the length field on a little-endian machine: 36 becomes 40,
    // four bytes more than are left.
    longer[0] = char(whole.size() + 4);
    QVERIFY(parseNeighbourMessages(whole + longer, Sequence).entries == one);
    // A length shorter than the header would loop for ever.
    QByteArray shorter = whole;
    // Zeroes the length field alone. The intact message behind it must stay unread, since a length
    // of 0 does not tell where the next message starts.
    std::memset(shorter.data(), 0, 4);
    QVERIFY(parseNeighbourMessages(whole + shorter + whole, Sequence).entries == one);
    // An attribute shorter than its header, or running past its message.
    for (const unsigned short length : {0, 2, 12}) {
        // Lengths 0 and 2 are below the 4 bytes of an rtattr header, and 12 is beyond the 8 bytes
        // left in the message. The message's own length stays right, so only its entry is lost and
        // the intact message behind it is still read.
        QByteArray attributeCut = whole;
        rtattr header{length, NDA_DST};
        // Overwrites the header of the first attribute, which starts at byte 16 + 12 = 28, and
        // leaves the address behind it alone.
        std::memcpy(attributeCut.data() + sizeof(nlmsghdr) + sizeof(ndmsg), &header, sizeof header);
        QVERIFY2(parseNeighbourMessages(attributeCut + whole, Sequence).entries == one,
                 qPrintable(QString::number(length)));
    }
}

// What the kernel sends its neighbour group carries no request's sequence number; a dump's end means nothing there.
void TestNeighbourTable::changes_areNamedAddedOrRemoved()
{
    const QByteArray learnt = neighbour(0, AF_INET, 3, NUD_STALE,
                                        destination(ip("10.77.0.11")) + attribute(NDA_LLADDR, Mac));
    const QByteArray gone = removedNeighbour(3, NUD_FAILED, destination(ip("10.77.0.12")));
    const QByteArray failed = neighbour(0, AF_INET, 4, NUD_FAILED, destination(ip("10.77.0.13")));
    // The end message stands before the last change, so that change is found only if the end is
    // passed over, where parseNeighbourMessages would stop. The link message must not end the
    // reading either.
    const NeighbourChanges changes = parseNeighbourChanges(learnt + message(RTM_NEWLINK, 0, QByteArray(16, '\0')) + gone
                                                           + done(0) + failed);
    // A new neighbour and one whose state changed share this list, in the order their messages
    // came; only removals are kept apart.
    QCOMPARE(changes.changed, (QList<NeighbourEntry>{{ip("10.77.0.11"), 3, NeighbourState::Stale, Mac},
                                                     {ip("10.77.0.13"), 4, NeighbourState::Failed, {}}}));
    QCOMPARE(changes.removed, (QList<NeighbourEntry>{{ip("10.77.0.12"), 3, NeighbourState::Failed, {}}}));
}

// A body is what follows the netlink header: an ndtmsg, then NDTA attributes, of which NDTA_PARMS
// nests the NDTPA ones with the settings. Index 0 stands for the table's defaults, which name no
// interface.
void TestNeighbourTable::resolutionSettings_areReadForEachInterface_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("interfaceIndex"); // -1: none read
    QTest::addColumn<ResolutionSettings>("settings");

    ndtmsg header{};
    header.ndtm_family = AF_INET;
    const QByteArray fixed = padded(bytesOf(header));
    const QByteArray name = attribute(NDTA_NAME, QByteArray("arp_cache", 10));
    const QByteArray broadcasts = attribute(NDTPA_MCAST_PROBES, bytesOf(quint32(3)));
    const QByteArray daemon = attribute(NDTPA_APP_PROBES, bytesOf(quint32(1)));
    // Times are 64-bit milliseconds, unlike the 32-bit probe counts; a row below checks that the
    // size matters.
    const QByteArray interval = attribute(NDTPA_RETRANS_TIME, bytesOf(quint64(1000)));
    const QByteArray reachable = attribute(NDTPA_REACHABLE_TIME, bytesOf(quint64(30000)));
    QTest::newRow("an interface's") << fixed + name
                                           + attribute(NDTA_PARMS, attribute(NDTPA_IFINDEX, bytesOf(quint32(4)))
                                                                       + broadcasts + daemon + reachable + interval)
                                    << 4 << ResolutionSettings{3, 1, 1000};
    // There is no NDTPA_IFINDEX here, which is what gives index 0, and the settings come in
    // another order than above.
    QTest::newRow("the table's defaults, with its thresholds")
        << fixed + name + attribute(NDTA_THRESH1, bytesOf(quint32(128)))
               + attribute(NDTA_PARMS, interval + daemon + broadcasts)
        << 0 << ResolutionSettings{3, 1, 1000};
    QTest::newRow("no interval") << fixed + name + attribute(NDTA_PARMS, broadcasts + daemon) << -1
                                 << ResolutionSettings{};
    QTest::newRow("an interval of the wrong size")
        << fixed + attribute(NDTA_PARMS, broadcasts + daemon + attribute(NDTPA_RETRANS_TIME, bytesOf(quint32(1000))))
        << -1 << ResolutionSettings{};
    QTest::newRow("no settings") << fixed + name << -1 << ResolutionSettings{};
    // Whole, the nested block has 4 + 8 + 8 + 12 = 32 bytes. The first 20 keep both probe counts
    // and cut off the interval, while the header still promises 32, so nothing is read.
    QTest::newRow("settings running past their end")
        << fixed + attribute(NDTA_PARMS, broadcasts + daemon + interval).first(20) << -1 << ResolutionSettings{};
}

void TestNeighbourTable::resolutionSettings_areReadForEachInterface()
{
    QFETCH(QByteArray, body);
    QFETCH(int, interfaceIndex);
    QFETCH(ResolutionSettings, settings);
    const auto read = parseResolutionSettings(body);
    if (interfaceIndex < 0) {
        QVERIFY(!read);
        return;
    }
    QVERIFY(read);
    QCOMPARE(read->first, interfaceIndex);
    QCOMPARE(read->second, settings);
}

// What the kernel says over rtnetlink for loopback is what it writes under /proc/sys for it.
void TestNeighbourTable::resolutionSettings_areTheKernelsOwn()
{
    // Gives 0 for a file that cannot be opened as well as for one that holds 0.
    const auto setting = [](const char *name) {
        QFile file(QStringLiteral("/proc/sys/net/ipv4/neigh/lo/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toULongLong() : 0;
    };
    NeighbourTable table;
    // Loopback has index 1 in each Linux network namespace.
    const std::optional<ResolutionSettings> loopback = table.resolutionSettings(1);
    QVERIFY(loopback);
    QCOMPARE(loopback->broadcastRequests, quint32(setting("mcast_solicit")));
    QCOMPARE(loopback->daemonRequests, quint32(setting("app_solicit")));
    QCOMPARE(loopback->intervalMs, quint64(setting("retrans_time_ms")));
    // An interface the kernel does not know takes the table's defaults.
    QVERIFY(table.resolutionSettings(1 << 30));
}

// Over an rtnetlink socket, in whatever namespace the test runs: needs no privileges and sends nothing to a link.
void TestNeighbourTable::table_isReadWithoutPrivileges()
{
    NeighbourTable table;
    for (const auto family :
         {QAbstractSocket::IPv4Protocol, QAbstractSocket::IPv6Protocol, QAbstractSocket::AnyIPProtocol}) {
        const std::optional<QList<NeighbourEntry>> entries = table.read(family);
        // An empty table passes: only a failed reading gives no list.
        QVERIFY(entries);
        for (const NeighbourEntry &entry : *entries) {
            QVERIFY(entry.interfaceIndex > 0);
            // For AnyIPProtocol both families may come mixed, so only the index can be checked.
            if (family != QAbstractSocket::AnyIPProtocol)
                QCOMPARE(entry.address.protocol(), family);
        }
    }
}

QTEST_GUILESS_MAIN(TestNeighbourTable)
#include "tst_neighbourtable.moc"
