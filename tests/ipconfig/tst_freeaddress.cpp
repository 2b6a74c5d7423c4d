#include "fakelink.h"
#include "freeaddress.h"

#include <QTest>

using namespace std::chrono_literals;

class TestFreeAddress : public QObject
{
    Q_OBJECT

private slots:
    void candidates_runFromTheTopDown_data();
    void candidates_runFromTheTopDown();
    void proposalNetwork_isTheGatewaysOrTheFirst();
    void proposal_skipsWhatHostsAndDevicesHold();
    void proposal_saysSoWhenTheWholeBatchIsHeld();
    void proposal_isFreeOnlyOnceTheKernelGaveItUp_data();
    void proposal_isFreeOnlyOnceTheKernelGaveItUp();
    void proposal_waitsTheLinksCycleAtMost();
    void proposal_passesTheCutOffCheck_data();
    void proposal_passesTheCutOffCheck();
};

namespace {

QStringList texts(const QList<QHostAddress> &addresses)
{
    QStringList list;
    for (const QHostAddress &address : addresses)
        list.append(address.toString());
    return list;
}

// Below the broadcast address of 169.254.0.0/23 down to 169.254.1.0: the only ones of it that are not reserved.
QStringList secondBlockOfLinkLocal()
{
    QStringList list;
    // 255 addresses: .1.255 is missing because it is the broadcast address of the /23, while .1.0
    // is an ordinary host in its middle.
    for (int host = 254; host >= 0; --host)
        list.append(QStringLiteral("169.254.1.%1").arg(host));
    return list;
}

} // namespace

void TestFreeAddress::candidates_runFromTheTopDown_data()
{
    QTest::addColumn<InterfaceNetwork>("network");
    QTest::addColumn<QHostAddress>("gateway");
    // An upper limit, not a promise: the /30 row asks for 16 and gets two.
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QStringList>("expected");

    // .255 is the broadcast address and .254 the gateway, so the three candidates start at .253.
    QTest::newRow("/24 below its broadcast, past the gateway")
        << InterfaceNetwork{ip("10.77.0.1"), 24} << ip("10.77.0.254") << qsizetype(3)
        << QStringList{"10.77.0.253", "10.77.0.252", "10.77.0.251"};
    QTest::newRow("/30 never gives its edges") << InterfaceNetwork{ip("10.0.0.1"), 30} << QHostAddress()
                                               << qsizetype(16) << QStringList{"10.0.0.2", "10.0.0.1"};
    QTest::newRow("/31 has no edges") << InterfaceNetwork{ip("10.0.0.0"), 31} << QHostAddress() << qsizetype(16)
                                      << QStringList{"10.0.0.1", "10.0.0.0"};
    QTest::newRow("/32") << InterfaceNetwork{ip("10.0.0.7"), 32} << QHostAddress() << qsizetype(16)
                         << QStringList{"10.0.0.7"};
    QTest::newRow("the bottom of the address space")
        << InterfaceNetwork{ip("0.0.0.0"), 31} << QHostAddress() << qsizetype(16) << QStringList{"0.0.0.1", "0.0.0.0"};

    QTest::newRow("169.254.0.0/16 starts below its last 256")
        << InterfaceNetwork{ip("169.254.7.1"), 16} << QHostAddress() << qsizetype(3)
        << QStringList{"169.254.254.255", "169.254.254.254", "169.254.254.253"};
    // The upper half of this /23 is the reserved 169.254.255.x, so the list starts at the end of
    // the lower half.
    QTest::newRow("169.254.254.0/23 gives only its lower half")
        << InterfaceNetwork{ip("169.254.254.9"), 23} << QHostAddress() << qsizetype(2)
        << QStringList{"169.254.254.255", "169.254.254.254"};
    QTest::newRow("169.254.0.0/23 never reaches its first 256")
        << InterfaceNetwork{ip("169.254.1.9"), 23} << QHostAddress() << qsizetype(1000) << secondBlockOfLinkLocal();
    QTest::newRow("169.254.255.0/24 gives nothing")
        << InterfaceNetwork{ip("169.254.255.9"), 24} << QHostAddress() << qsizetype(16) << QStringList();
    QTest::newRow("169.254.0.0/24 gives nothing")
        << InterfaceNetwork{ip("169.254.0.9"), 24} << QHostAddress() << qsizetype(16) << QStringList();
    // 169.255.0.x follows directly after the link-local block; only the usual edges of a /24 apply
    // to it.
    QTest::newRow("the edges of 169.254/16 hold only there")
        << InterfaceNetwork{ip("169.255.0.1"), 24} << QHostAddress() << qsizetype(2)
        << QStringList{"169.255.0.254", "169.255.0.253"};
}

void TestFreeAddress::candidates_runFromTheTopDown()
{
    QFETCH(InterfaceNetwork, network);
    QFETCH(QHostAddress, gateway);
    QFETCH(qsizetype, count);
    QFETCH(QStringList, expected);
    QCOMPARE(texts(candidateAddresses(network, gateway, {}, count)), expected);
}

void TestFreeAddress::proposalNetwork_isTheGatewaysOrTheFirst()
{
    // The gateway lies in the second network, so that one is chosen over the first.
    LinkInterface link{3, QStringLiteral("eth1"), {{ip("192.168.5.1"), 24}, {ip("10.77.0.1"), 24}}, ip("10.77.0.254")};
    QCOMPARE(proposalNetwork(link)->address, ip("10.77.0.1"));
    // With no gateway to go by, the first network is taken.
    link.gateway = QHostAddress();
    QCOMPARE(proposalNetwork(link)->address, ip("192.168.5.1"));
    link.networks.clear();
    QVERIFY(!proposalNetwork(link));
}

void TestFreeAddress::proposal_skipsWhatHostsAndDevicesHold()
{
    // .253 answers ARP, .252 is a listed device's address, .254 the gateway.
    FakeLink fake({ip("10.77.0.253")});
    const auto proposal = proposeFreeAddress(Eth0, {Ipv4Value::address("10.77.0.252")}, fake);
    QVERIFY(std::holds_alternative<AddressProposal>(proposal));
    const AddressProposal &settings = std::get<AddressProposal>(proposal);
    QCOMPARE(settings.settings, Ipv4Settings(false, "10.77.0.251", "255.255.255.0", "10.77.0.254"));
    // The network is written with its own address, not with the interface's 10.77.0.1.
    QCOMPARE(settings.network, QStringLiteral("10.77.0.0/24"));
    QVERIFY(!settings.leftOutGateway);
    // One batch is 16 addresses. Those left out beforehand do not use up a place: counting down,
    // the batch is .253 and then .251 to .237.
    QCOMPARE(fake.touched.size(), 16);
    // An address known to be held is not even probed, and neither are the gateway and the
    // broadcast address.
    QVERIFY(!fake.touched.contains(QStringLiteral("10.77.0.252")));
    QVERIFY(!fake.touched.contains(QStringLiteral("10.77.0.254")));
    QVERIFY(!fake.touched.contains(QStringLiteral("10.77.0.255")));

    // Without a gateway .254 becomes the top candidate, and the proposal carries 0.0.0.0. Nothing
    // was dropped, so leftOutGateway stays empty.
    LinkInterface noGateway = Eth0;
    noGateway.gateway = QHostAddress();
    FakeLink empty;
    const auto top = proposeFreeAddress(noGateway, {}, empty);
    QCOMPARE(std::get<AddressProposal>(top).settings.address.text, QByteArray("10.77.0.254"));
    QCOMPARE(std::get<AddressProposal>(top).settings.gateway, Ipv4Value::address("0.0.0.0"));
    QVERIFY(!std::get<AddressProposal>(top).leftOutGateway);
}

void TestFreeAddress::proposal_saysSoWhenTheWholeBatchIsHeld()
{
    // A router that answers ARP for every address looks the same.
    QList<QHostAddress> everyone;
    for (int host = 1; host < 255; ++host)
        everyone.append(QHostAddress(quint32(0x0A4D0000 + host)));
    FakeLink proxyArp(everyone);
    const auto proposal = proposeFreeAddress(Eth0, {}, proxyArp);
    QCOMPARE(std::get<NoProposal>(proposal),
             (NoProposal{NoProposal::Reason::NoFreeAddress, {}, QStringLiteral("10.77.0.0/24")}));
    // Every answer is in at once: nothing is left to wait for.
    QCOMPARE(proxyArp.now, 0ms);

    FakeLink nothing;
    const auto noNetwork = proposeFreeAddress({4, QStringLiteral("eth2")}, {}, nothing);
    // NoNetwork names the link and leaves the network empty; NoFreeAddress above does the reverse.
    QCOMPARE(std::get<NoProposal>(noNetwork), (NoProposal{NoProposal::Reason::NoNetwork, QStringLiteral("eth2"), {}}));
}

// Eth0's top candidate .253 takes the course given, every other one is silent; the kernel's cycle is 3 s.
void TestFreeAddress::proposal_isFreeOnlyOnceTheKernelGaveItUp_data()
{
    using State = NeighbourState;
    // The steps of one neighbour entry: from each time on the entry has that state, and
    // std::nullopt means that there is no entry.
    QTest::addColumn<FakeNeighbours::Course>("course");
    QTest::addColumn<QByteArray>("proposed");
    QTest::addColumn<std::chrono::milliseconds>("ended");

    // 3375 ms, the longest wait for a cycle of 3 s, see proposal_waitsTheLinksCycleAtMost().
    const std::chrono::milliseconds bound = probeWait(3000ms);
    // Silence alone proves nothing; the Failed state at 3000 ms is what makes .253 free.
    QTest::newRow("no answer: free once the cycle ran out")
        << FakeNeighbours::Course{{0ms, State::Incomplete}, {3000ms, State::Failed}} << QByteArray("10.77.0.253")
        << 3000ms;
    // The late answer rules out .253 at 1500 ms, but .252 still has to run through its own cycle,
    // so the search ends at 3000 ms.
    QTest::newRow("an answer 1.5 s late")
        << FakeNeighbours::answersAfter(1500ms) << QByteArray("10.77.0.252") << 3000ms;
    QTest::newRow("an answer to the second request only")
        << FakeNeighbours::answersAfter(1000ms) << QByteArray("10.77.0.252") << 3000ms;
    QTest::newRow("an answer to the last request only")
        << FakeNeighbours::answersAfter(2950ms) << QByteArray("10.77.0.252") << 3000ms;
    // .252 has failed at 3000 ms and could be proposed, but .253 ranks higher and is still
    // undecided, so the search waits until the bound. An entry that never fails does not count as
    // free.
    QTest::newRow("incomplete until the wait is over")
        << FakeNeighbours::Course{{0ms, State::Incomplete}} << QByteArray("10.77.0.252") << bound;
    QTest::newRow("no entry ever") << FakeNeighbours::Course{{0ms, std::nullopt}} << QByteArray("10.77.0.252") << bound;
    // A vanished entry is not a failed one: .253 stays undecided until the bound, and .252 is
    // proposed.
    QTest::newRow("an entry that vanishes before it fails")
        << FakeNeighbours::Course{{0ms, State::Incomplete}, {1000ms, std::nullopt}} << QByteArray("10.77.0.252")
        << bound;
    // .253 is the top candidate, so no other result can change the choice and the search ends at
    // 2900 ms, before the silent ones fail at 3000 ms.
    QTest::newRow("free the moment it fails, whatever comes after")
        << FakeNeighbours::Course{{0ms, State::Incomplete}, {2900ms, State::Failed}, {2950ms, State::Stale}}
        << QByteArray("10.77.0.253") << 2900ms;
    // Only the first element spells out std::pair: the list's element type, a const char * and a
    // state, is deduced from it, and the braced ones convert to it.
    for (const auto &[name, state] : {std::pair{"stale", State::Stale},
                                      {"delay", State::Delay},
                                      {"probe", State::Probe},
                                      {"permanent", State::Permanent},
                                      {"noarp", State::NoArp}}) {
        // The entry exists from the start without having failed, so .253 counts as held; the time
        // is again the cycle of .252.
        QTest::addRow("held while %s", name)
            << FakeNeighbours::Course{{0ms, state}} << QByteArray("10.77.0.252") << 3000ms;
    }
}

void TestFreeAddress::proposal_isFreeOnlyOnceTheKernelGaveItUp()
{
    QFETCH(FakeNeighbours::Course, course);
    QFETCH(QByteArray, proposed);
    QFETCH(std::chrono::milliseconds, ended);

    FakeNeighbours link;
    // Courses are keyed by the 32-bit IPv4 value. An address without one of its own is silent and
    // fails at the end of the cycle.
    link.courses.insert(ip("10.77.0.253").toIPv4Address(), course);
    // What the table holds for another link says nothing about this one.
    link.others = {{ip("10.77.0.252"), Eth0.index + 1, NeighbourState::Reachable, QByteArray("\x02\0\0\0\0\1", 6)},
                   {ip("10.77.0.252"), Eth0.index, NeighbourState::Failed, {}}};
    // The second entry becomes an IPv6 neighbour on Eth0 itself, so its Failed state must not free
    // an IPv4 candidate. The first one, if taken for this link, would make .252 held and break the
    // rows that expect it.
    link.others[1].address = ip("fd77::252");
    const auto proposal = proposeFreeAddress(Eth0, {}, link);
    QCOMPARE(std::get<AddressProposal>(proposal).settings.address.text, proposed);
    QCOMPARE(link.now, ended);
}

void TestFreeAddress::proposal_waitsTheLinksCycleAtMost()
{
    // The wait exceeds the cycle by an eighth: 3000 + 375 here and 800 + 100 below. The margin
    // lets a failure at the very end of the cycle still be seen.
    QCOMPARE(probeWait(3000ms), 3375ms);
    QCOMPARE(probeWait(800ms), 900ms);
    // A cycle of an hour is cut to the fixed maximum.
    QCOMPARE(probeWait(3600s), LongestProbeWait);

    // The link's own cycle bounds the wait; a table that cannot be read frees nothing.
    FakeNeighbours unread(800ms);
    unread.unreadable = true;
    QCOMPARE(std::get<NoProposal>(proposeFreeAddress(Eth0, {}, unread)),
             (NoProposal{NoProposal::Reason::NoFreeAddress, {}, QStringLiteral("10.77.0.0/24")}));
    // An unreadable table does not end the search early: the full 900 ms pass before it gives up.
    QCOMPARE(unread.now, 900ms);
    // The table is read again and again during the wait, so a first failed read is not final.
    QVERIFY(unread.reads > 2);

    FakeNeighbours quick(800ms);
    QCOMPARE(std::get<AddressProposal>(proposeFreeAddress(Eth0, {}, quick)).settings.address.text,
             QByteArray("10.77.0.253"));
    // With a readable table the same cycle ends at 800 ms, when .253 fails, and the margin is not
    // used.
    QCOMPARE(quick.now, 800ms);
}

void TestFreeAddress::proposal_passesTheCutOffCheck_data()
{
    QTest::addColumn<LinkInterface>("link");
    QTest::addColumn<Ipv4Settings>("proposed");
    // The reason why the link's gateway was left out of the proposal, empty if it was kept or if
    // there was none.
    QTest::addColumn<std::optional<CutOff>>("leftOut");

    QTest::newRow("the gateway in the network")
        << Eth0 << Ipv4Settings(false, "10.77.0.253", "255.255.255.0", "10.77.0.254") << std::optional<CutOff>();
    QTest::newRow("an on-link gateway outside the network")
        << LinkInterface{2, QStringLiteral("eth0"), {{ip("10.77.0.1"), 24}}, ip("10.99.0.1")}
        << Ipv4Settings(false, "10.77.0.254", "255.255.255.0", "0.0.0.0")
        << std::optional(CutOff{CutOff::Field::Gateway, ip("10.99.0.1").toIPv4Address(), CutOff::Fault::OutsideSubnet,
                                ip("10.77.0.0").toIPv4Address(), 24});
    QTest::newRow("a gateway at the network's broadcast address")
        << LinkInterface{2, QStringLiteral("eth0"), {{ip("10.77.0.1"), 24}}, ip("10.77.0.255")}
        << Ipv4Settings(false, "10.77.0.254", "255.255.255.0", "0.0.0.0")
        << std::optional(CutOff{CutOff::Field::Gateway, ip("10.77.0.255").toIPv4Address(),
                                CutOff::Fault::BroadcastOfSubnet, ip("10.77.0.0").toIPv4Address(), 24});
    QTest::newRow("a link with only 169.254.0.0/16")
        << LinkInterface{2, QStringLiteral("eth0"), {{ip("169.254.7.1"), 16}}}
        << Ipv4Settings(false, "169.254.254.255", "255.255.0.0", "0.0.0.0") << std::optional<CutOff>();
}

void TestFreeAddress::proposal_passesTheCutOffCheck()
{
    QFETCH(LinkInterface, link);
    QFETCH(Ipv4Settings, proposed);
    QFETCH(std::optional<CutOff>, leftOut);

    FakeNeighbours silent;
    const auto proposal = proposeFreeAddress(link, {}, silent);
    const AddressProposal &settings = std::get<AddressProposal>(proposal);
    QCOMPARE(settings.settings, proposed);
    QCOMPARE(settings.leftOutGateway, leftOut);
    // The rule behind all these rows: what is proposed must itself pass cutOffReason(), whatever
    // gateway the link had.
    QCOMPARE(cutOffReason(settings.settings), std::optional<CutOff>());
}

QTEST_GUILESS_MAIN(TestFreeAddress)
#include "tst_freeaddress.moc"
