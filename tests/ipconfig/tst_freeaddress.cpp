#include "fakelink.h"
#include "freeaddress.h"

#include <QTest>

class TestFreeAddress : public QObject
{
    Q_OBJECT

private slots:
    void candidates_runFromTheTopDown_data();
    void candidates_runFromTheTopDown();
    void proposalNetwork_isTheGatewaysOrTheFirst();
    void arpTable_isRead();
    void proposal_skipsWhatHostsAndDevicesHold();
    void proposal_saysSoWhenTheWholeBatchIsHeld();
};

namespace {

QStringList texts(const QList<QHostAddress> &addresses)
{
    QStringList list;
    for (const QHostAddress &address : addresses)
        list.append(address.toString());
    return list;
}

} // namespace

void TestFreeAddress::candidates_runFromTheTopDown_data()
{
    QTest::addColumn<InterfaceNetwork>("network");
    QTest::addColumn<QHostAddress>("gateway");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QStringList>("expected");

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
    LinkInterface link{3, QStringLiteral("eth1"), {{ip("192.168.5.1"), 24}, {ip("10.77.0.1"), 24}}, ip("10.77.0.254")};
    QCOMPARE(proposalNetwork(link)->address, ip("10.77.0.1"));
    link.gateway = QHostAddress();
    QCOMPARE(proposalNetwork(link)->address, ip("192.168.5.1"));
    link.networks.clear();
    QVERIFY(!proposalNetwork(link));
}

void TestFreeAddress::arpTable_isRead()
{
    const QByteArray text = "IP address       HW type     Flags       HW address            Mask     Device\n"
                            "10.77.0.253      0x1         0x2         52:54:00:12:34:56     *        eth0\n"
                            "10.77.0.252      0x1         0x0         00:00:00:00:00:00     *        eth0\n"
                            "10.78.0.9        0x1         0x6         52:54:00:12:34:57     *        eth1\n";
    const QList<Neighbour> neighbours = parseArpTable(text);
    QCOMPARE(neighbours.size(), 3);
    QCOMPARE(neighbours[0].address, ip("10.77.0.253"));
    QVERIFY(neighbours[0].complete);
    QCOMPARE(neighbours[0].interfaceName, QStringLiteral("eth0"));
    QVERIFY(!neighbours[1].complete);
    QVERIFY(neighbours[2].complete);
    QCOMPARE(neighbours[2].interfaceName, QStringLiteral("eth1"));
    QVERIFY(parseArpTable("IP address HW type Flags HW address Mask Device\n").isEmpty());
}

void TestFreeAddress::proposal_skipsWhatHostsAndDevicesHold()
{
    // .253 answers ARP, .252 is a listed device's address, .254 the gateway.
    FakeLink fake({ip("10.77.0.253")});
    const auto proposal = proposeFreeAddress(Eth0, {Ipv4Value::address("10.77.0.252")}, fake,
                                             std::chrono::milliseconds(0));
    QVERIFY(std::holds_alternative<AddressProposal>(proposal));
    const AddressProposal &settings = std::get<AddressProposal>(proposal);
    QCOMPARE(settings.settings, Ipv4Settings(false, "10.77.0.251", "255.255.255.0", "10.77.0.254"));
    QCOMPARE(settings.network, QStringLiteral("10.77.0.0/24"));
    QCOMPARE(fake.touched.size(), 16);
    QVERIFY(!fake.touched.contains(QStringLiteral("10.77.0.252")));
    QVERIFY(!fake.touched.contains(QStringLiteral("10.77.0.254")));
    QVERIFY(!fake.touched.contains(QStringLiteral("10.77.0.255")));

    LinkInterface noGateway = Eth0;
    noGateway.gateway = QHostAddress();
    FakeLink empty;
    const auto top = proposeFreeAddress(noGateway, {}, empty, std::chrono::milliseconds(0));
    QCOMPARE(std::get<AddressProposal>(top).settings.address.text, QByteArray("10.77.0.254"));
    QCOMPARE(std::get<AddressProposal>(top).settings.gateway, Ipv4Value::address("0.0.0.0"));
}

void TestFreeAddress::proposal_saysSoWhenTheWholeBatchIsHeld()
{
    // A router that answers ARP for every address looks the same.
    QList<QHostAddress> everyone;
    for (int host = 1; host < 255; ++host)
        everyone.append(QHostAddress(quint32(0x0A4D0000 + host)));
    FakeLink proxyArp(everyone);
    const auto proposal = proposeFreeAddress(Eth0, {}, proxyArp, std::chrono::milliseconds(0));
    QCOMPARE(std::get<NoProposal>(proposal),
             (NoProposal{NoProposal::Reason::NoFreeAddress, {}, QStringLiteral("10.77.0.0/24")}));

    FakeLink nothing;
    const auto noNetwork = proposeFreeAddress({4, QStringLiteral("eth2")}, {}, nothing, std::chrono::milliseconds(0));
    QCOMPARE(std::get<NoProposal>(noNetwork), (NoProposal{NoProposal::Reason::NoNetwork, QStringLiteral("eth2"), {}}));
}

QTEST_GUILESS_MAIN(TestFreeAddress)
#include "tst_freeaddress.moc"
